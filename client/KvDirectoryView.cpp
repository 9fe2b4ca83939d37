/*
 * Draws a KvDirectoryModel as three tabs of selectable people (company, relation and group), plus
 * a selection counter, a strip of chips for the chosen users and OK and Cancel buttons. Input
 * flows one way. Widget signals reach the slots, which turn the pressed item into the model's tab,
 * entry and cell numbers and call the model. The model's signals then come back to the on…
 * handlers, which rebuild or patch the widgets. TreeCells, m_relationIndex and m_chipItems are the
 * lookup tables for that translation, and each redraw refills them. Most input slots do nothing
 * while the window's progress indicator is shown. Large redraws hide the viewport, defer the
 * tree's layout and flush posted widget events in batches.
 */
#include "KvDirectoryView.h"

#include "KvDirectoryTree.h"

#include "items/KvHeadPortrait.h"
#include "KvLineEdit.h"
#include "KvProgressIndicatorHUD.h"
#include "KvSVGLabel.h"
#include "KvScreen.h"
#include "items/KvTreeItemWidget.h"
#include "directory/KvAttendeeSelection.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
using M = KvDirectoryModel;

// The gap of 145 - 113 = 32 design pixels between cells is the same 32 used for kRelationSpacing
// and kSpacerHeight.
constexpr int kColumnWidth = 145; // a cell and the gap after it
constexpr int kCellWidth = 113;
constexpr int kCellHeight = 120;
constexpr int kSpacerHeight = 32;
constexpr int kHeaderWidth = 840;
constexpr int kHeaderHeight = 45;
constexpr int kChipSize = 80;
constexpr int kNameFontSize = 13;
constexpr int kRelationSpacing = 32;
constexpr int kTabWidth = 100;
constexpr int kTabHeight = 40;
constexpr int kSearchFontSize = 18;
constexpr int kButtonFontSize = 14;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 40;
constexpr const char *kFontFamily = "Microsoft YaHei";
// Avatars are looked up as the app config folder + /images/ + userId + .png (see avatarPath).
constexpr const char *kAvatarFolder = "/images/";
constexpr const char *kAvatarSuffix = ".png";
// The cells draw their own frames: a row, a contact or a chip under the mouse gets no background
// of its own (the application's item hover colour would show between the cells).
constexpr const char *kTreeStyle = "QTreeWidget{background:transparent;border:none;}"
                                   "QTreeWidget::item,QTreeWidget::item:hover,QTreeWidget::item:selected"
                                   "{background:transparent;}";
constexpr const char *kListStyle = "QListWidget::item,QListWidget::item:hover,QListWidget::item:selected"
                                   "{background:transparent;}";
} // namespace

// The order of construction matters: buildTab creates the search boxes, trees and m_relationSelect
// that the model connections and showTab use below, so the model is connected only after every
// page exists.
KvDirectoryView::KvDirectoryView(KvDirectoryModel &model, const Look &look, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_look(look)
    , m_avatarFolder(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QLatin1String(kAvatarFolder))
{
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QHBoxLayout;
    // A position in these arrays is a tab number: m_tabLabels and the stacked pages are indexed
    // with M::CompanyTab, M::RelationTab and M::GroupTab, so the order has to follow the model's
    // tab numbering.
    const char *tabTexts[3] = {kCompanyText, kRelationText, kGroupText};
    const char *tabNames[3] = {"companyLabel", "relationLabel", "groupLabel"};
    QFont tabFont(QString::fromLatin1(kFontFamily));
    tabFont.setPixelSize(scaled(kSearchFontSize));
    for (int tab = 0; tab < 3; ++tab) {
        auto *label = new KvSVGLabel(this);
        label->setObjectName(QString::fromLatin1(tabNames[tab]));
        label->setText(tr(tabTexts[tab]));
        label->setAlignment(Qt::AlignCenter);
        label->setFixedSize(scaled(kTabWidth), scaled(kTabHeight));
        label->setFont(tabFont);
        tabs->addWidget(label);
        m_tabLabels[tab] = label;
    }
    tabs->addStretch();
    layout->addLayout(tabs);
    connect(m_tabLabels[M::CompanyTab], &KvSVGLabel::sinnalLabelClicked, this, &KvDirectoryView::slotCompanyClicked);
    connect(m_tabLabels[M::RelationTab], &KvSVGLabel::sinnalLabelClicked, this, &KvDirectoryView::slotRelationClicked);
    connect(m_tabLabels[M::GroupTab], &KvSVGLabel::sinnalLabelClicked, this, &KvDirectoryView::slotGroupClicked);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("stackedWidget"));
    for (int tab = 0; tab < 3; ++tab)
        m_pages->addWidget(buildTab(tab));
    layout->addWidget(m_pages, 1);

    QFont buttonFont(QString::fromLatin1(kFontFamily));
    buttonFont.setPixelSize(scaled(kButtonFontSize));
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("label"));
    m_counter->setFont(buttonFont);
    m_counter->setStyleSheet(QString::fromLatin1(kCounterStyle));
    // The counter is filled once here; later changes arrive through counterChanged.
    m_counter->setText(m_model.counterText());
    layout->addWidget(m_counter);

    m_chipStrip = new QListWidget(this);
    m_chipStrip->setObjectName(QStringLiteral("selectedUserListWidget"));
    m_chipStrip->setViewMode(QListView::ListMode);
    m_chipStrip->setFlow(QListView::LeftToRight);
    m_chipStrip->setSpacing(0);
    m_chipStrip->setMovement(QListView::Static);
    m_chipStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipStrip->setStyleSheet(QString::fromLatin1(kListStyle));
    // The strip has room for one chip plus the name font height: 80 + 18 = 98 design pixels, with
    // each part scaled separately.
    m_chipStrip->setFixedHeight(scaled(kChipSize) + scaled(kSearchFontSize));
    layout->addWidget(m_chipStrip);
    connect(m_chipStrip, &QListWidget::itemPressed, this, &KvDirectoryView::selectedUserListItemPressedSlot);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(tr(kCancelText), this);
    m_cancel->setObjectName(QStringLiteral("cancelPushButton"));
    m_cancel->setStyleSheet(QString::fromLatin1(kGreyButtonStyle));
    m_ok = new QPushButton(tr(kOkText), this);
    m_ok->setObjectName(QStringLiteral("okPushButton"));
    m_ok->setStyleSheet(QString::fromLatin1(kBlueButtonStyle));
    for (QPushButton *button : {m_cancel, m_ok}) {
        button->setFont(buttonFont);
        button->setFixedSize(scaled(kButtonWidth), scaled(kButtonHeight));
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    connect(&m_model, &M::viewRebuilt, this, &KvDirectoryView::onViewRebuilt);
    connect(&m_model, &M::cellChanged, this, &KvDirectoryView::onCellChanged);
    connect(&m_model, &M::headerChanged, this, &KvDirectoryView::onHeaderChanged);
    connect(&m_model, &M::chipAdded, this, &KvDirectoryView::onChipAdded);
    connect(&m_model, &M::chipRemoved, this, &KvDirectoryView::onChipRemoved);
    connect(&m_model, &M::chipsCleared, this, &KvDirectoryView::onChipsCleared);
    connect(&m_model, &M::counterChanged, m_counter, &QLabel::setText);
    // The lambda uses m_relationSelect, which buildTab created for the relation page.
    connect(&m_model, &M::relationSelectAllChanged, this,
            [this] { m_relationSelect->setText(m_model.relationButtonText()); });
    // The view starts on the company tab and tells the model that tab is current.
    showTab(M::CompanyTab);
}

KvDirectoryView::~KvDirectoryView() = default;

// Counts widgets created or changed and flushes their posted events on every 64th one: 200 new
// cells flush at the 64th, 128th and 192nd, which leaves 8 waiting.
void KvDirectoryView::noteWidgetWork()
{
    constexpr int kWidgetsPerFlush = 64;
    if (++m_widgetWork < kWidgetsPerFlush)
        return;
    m_widgetWork = 0;
    flushPostedWidgetEvents();
}

void KvDirectoryView::flushPostedWidgetEvents()
{
    // Qt looks through every waiting event of a kind each time it posts another of that kind to a
    // widget, so thousands of new widgets with their events still waiting cost quadratic time.
    // Delivering the new widgets' layout and polish events as they pile up keeps the queue short;
    // no other kind is delivered here, so nothing else runs in the middle of a rebuild.
    for (QEvent::Type type : {QEvent::LayoutRequest, QEvent::PolishRequest, QEvent::UpdateLater, QEvent::UpdateRequest})
        QCoreApplication::sendPostedEvents(nullptr, type);
}

// The page is created without a parent; QStackedWidget::addWidget in the constructor reparents it.
// The relation tab gets a select-all button and a wrapping icon list and returns early; the other
// two tabs share buildTree and differ only in object names and slots.
QWidget *KvDirectoryView::buildTab(int tab)
{
    const char *pageNames[3] = {"pageCompany", "pageRelation", "pageGroup"};
    const char *searchNames[3] = {"companySearchLineEdit", "searchLineEdit", "groupSearchLineEdit"};
    auto *page = new QWidget;
    page->setObjectName(QString::fromLatin1(pageNames[tab]));
    auto *layout = new QVBoxLayout(page);
    auto *searchRow = new QHBoxLayout;
    auto *search = new KvLineEdit(page);
    search->setObjectName(QString::fromLatin1(searchNames[tab]));
    search->setLabelHidden(true);
    search->setPlaceholderText(tr(kSearchPlaceholder));
    search->setFont(kSearchFontSize);
    search->setAlignment(Qt::AlignCenter);
    search->setButtonImages(m_look.searchImage);
    // Custom colours are applied only when the look gives a search text colour; otherwise the line
    // edit keeps its own.
    if (!m_look.searchTextColor.isEmpty())
        search->setColors(m_look.searchTextColor, m_look.searchBackground, m_look.searchBorder);
    search->button()->setToolTip(tr("Search"));
    search->button()->setAccessibleName(tr("Search"));
    m_searchBoxes[tab] = search;
    searchRow->addWidget(search, 1);
    layout->addLayout(searchRow);
    if (tab == M::RelationTab) {
        m_relationSelect = new QPushButton(m_model.relationButtonText(), page);
        m_relationSelect->setObjectName(QStringLiteral("ralationSelectButton"));
        m_relationSelect->setStyleSheet(QString::fromLatin1(kBlueButtonStyle));
        m_relationSelect->setFixedSize(scaled(kButtonWidth), scaled(kButtonHeight));
        QFont font(QString::fromLatin1(kFontFamily));
        font.setPixelSize(scaled(kSearchFontSize));
        m_relationSelect->setFont(font);
        searchRow->addWidget(m_relationSelect);
        connect(m_relationSelect, &QPushButton::clicked, this, &KvDirectoryView::slotRalationSelectButtonClicked);
        connect(search, &KvLineEdit::pushButtonClickedSig, this, &KvDirectoryView::slotRelationSearch);

        m_relationList = new QListWidget(page);
        m_relationList->setObjectName(QStringLiteral("relationListWidget"));
        m_relationList->setViewMode(QListView::IconMode);
        m_relationList->setFlow(QListView::LeftToRight);
        m_relationList->setWrapping(true);
        // Adjust lays the icons out again when the list is resized, so the wrapped grid follows
        // the page width.
        m_relationList->setResizeMode(QListView::Adjust);
        m_relationList->setSpacing(scaled(kRelationSpacing));
        m_relationList->setMovement(QListView::Static);
        m_relationList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_relationList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_relationList->setStyleSheet(QString::fromLatin1(kListStyle));
        layout->addWidget(m_relationList, 1);
        return page;
    }
    QTreeWidget *tree = buildTree();
    layout->addWidget(tree, 1);
    if (tab == M::CompanyTab) {
        tree->setObjectName(QStringLiteral("companyTreeWidget"));
        m_companyTree = tree;
        connect(search, &KvLineEdit::pushButtonClickedSig, this, &KvDirectoryView::slotCompanySearch);
        connect(tree, &QTreeWidget::itemPressed, this, &KvDirectoryView::slotDepartmentNameItemPressed);
        // Expanding and collapsing both go to one slot, which reads the item's state to pick the
        // arrow.
        connect(tree, &QTreeWidget::itemExpanded, this, &KvDirectoryView::slotDepartmentNameItemExpanded);
        connect(tree, &QTreeWidget::itemCollapsed, this, &KvDirectoryView::slotDepartmentNameItemExpanded);
    } else {
        tree->setObjectName(QStringLiteral("groupTreeWidget"));
        m_groupTree = tree;
        connect(search, &KvLineEdit::pushButtonClickedSig, this, &KvDirectoryView::slotGroupSearch);
        connect(tree, &QTreeWidget::itemPressed, this, &KvDirectoryView::slotGroupNameItemPressed);
        connect(tree, &QTreeWidget::itemExpanded, this, &KvDirectoryView::slotGroupNameItemExpanded);
        connect(tree, &QTreeWidget::itemCollapsed, this, &KvDirectoryView::slotGroupNameItemExpanded);
    }
    return page;
}

// Every column gets the same fixed width and there is no indentation, so cells line up under the
// headers. Selection and focus are off because the cell widgets show their own check state. Every
// tree made here is a KvDirectoryTree, which the cast in drawTree relies on.
QTreeWidget *KvDirectoryView::buildTree()
{
    auto *tree = new KvDirectoryTree;
    tree->setColumnCount(M::kColumns);
    tree->setHeaderHidden(true);
    for (int column = 0; column < M::kColumns; ++column)
        tree->setColumnWidth(column, scaled(kColumnWidth));
    tree->header()->setSectionResizeMode(QHeaderView::Fixed);
    tree->setIndentation(0);
    tree->setSelectionMode(QAbstractItemView::NoSelection);
    tree->setFocusPolicy(Qt::NoFocus);
    tree->setSortingEnabled(false);
    tree->setStyleSheet(QString::fromLatin1(kTreeStyle));
    return tree;
}

bool KvDirectoryView::isBusy() const
{
    // True while the progress indicator is shown over this window; the input slots check it to
    // ignore clicks during a load or search.
    return KvProgressIndicatorHUD::instance(window())->isShown();
}

KvLineEdit *KvDirectoryView::searchBox(int tab) const
{
    return m_searchBoxes[tab];
}

KvSVGLabel *KvDirectoryView::tabLabel(int tab) const
{
    return m_tabLabels[tab];
}

KvHeadPortrait *KvDirectoryView::cellWidget(int tab, int entry, int cell) const
{
    // On the relation tab, entry is ignored and only cell is used. Every index is range-checked
    // and null is returned when out of range, so onCellChanged drops a signal for a cell that has
    // not been drawn.
    if (tab == M::RelationTab)
        return cell >= 0 && cell < int(m_relationCells.size()) ? m_relationCells[size_t(cell)] : nullptr;
    // Any tab other than the group tab reads the company tree's cells.
    const TreeCells &cells = tab == M::GroupTab ? m_groupCells : m_departmentCells;
    if (entry < 0 || entry >= int(cells.cells.size()) || cell < 0 || cell >= int(cells.cells[size_t(entry)].size()))
        return nullptr;
    return cells.cells[size_t(entry)][size_t(cell)];
}

KvTreeItemWidget *KvDirectoryView::headerWidget(int tab, int entry) const
{
    const TreeCells &cells = tab == M::GroupTab ? m_groupCells : m_departmentCells;
    return entry >= 0 && entry < int(cells.headers.size()) ? cells.headers[size_t(entry)] : nullptr;
}

KvHeadPortrait *KvDirectoryView::chipWidget(const QString &userId) const
{
    // An unknown user ID gives a null item, and so a null chip.
    QListWidgetItem *item = m_chipItems.value(userId);
    return item ? qobject_cast<KvHeadPortrait *>(m_chipStrip->itemWidget(item)) : nullptr;
}

void KvDirectoryView::setCompanyTabVisible(bool visible)
{
    m_tabLabels[M::CompanyTab]->setVisible(visible);
}

void KvDirectoryView::showTab(int tab)
{
    // The model learns the tab first; the tab labels are restyled and the page switched
    // afterwards.
    m_model.setCurrentTab(tab);
    for (int i = 0; i < 3; ++i)
        m_tabLabels[i]->setStyleSheet(QString::fromLatin1(i == tab ? kActiveTabStyle : kInactiveTabStyle));
    m_pages->setCurrentIndex(tab);
}

void KvDirectoryView::clearSearch()
{
    // Empties all three boxes and the model's keyword but redraws nothing; the list stays as it is
    // until the next rebuild.
    for (KvLineEdit *box : m_searchBoxes)
        box->clear();
    m_model.setKeyword(QString());
}

void KvDirectoryView::rebuild(int tab)
{
    // This only asks the model to build; the widgets are redrawn in onViewRebuilt when the model
    // reports the rebuilt view.
    if (tab == M::RelationTab)
        m_model.buildRelations();
    else
        m_model.buildTree(tab);
}

QString KvDirectoryView::avatarPath(const QString &userId, const QString &icon) const
{
    // Only whether icon is empty matters here: an empty icon gives no path, so setAvatar has only
    // kFallbackAvatar; otherwise user u1 maps to the folder + u1.png.
    return icon.isEmpty() ? QString() : m_avatarFolder + userId + QLatin1String(kAvatarSuffix);
}

void KvDirectoryView::applyCellLook(KvHeadPortrait *cell, int tab) const
{
    cell->setFrameColors(true, m_look.checkedBackground,
                         tab == M::GroupTab ? m_look.groupUncheckedBackground : m_look.uncheckedBackground,
                         m_look.border);
}

KvHeadPortrait *KvDirectoryView::makeCell(const KvDirectoryModel::Cell &cell, int tab)
{
    auto *widget = new KvHeadPortrait;
    widget->setFixedSize(scaledSize(kCellWidth, kCellHeight));
    widget->setUserId(cell.userId);
    // Group cells record their owner as a group and company cells as a department; relation cells
    // record neither.
    if (tab == M::GroupTab)
        widget->setGroupId(cell.ownerId);
    else if (tab == M::CompanyTab)
        widget->setDepartmentId(cell.ownerId);
    widget->setName(cell.name);
    widget->setNameFont(kNameFontSize);
    widget->setNameColor(m_look.nameColor);
    widget->setAvatar(QString::fromLatin1(kFallbackAvatar), avatarPath(cell.userId, cell.icon));
    // A new cell starts unchecked: only a checked one needs its check mark and frame redone.
    applyCellLook(widget, tab);
    if (cell.checked)
        widget->setChecked(true);
    return widget;
}

void KvDirectoryView::onViewRebuilt(int tab)
{
    if (tab == M::RelationTab)
        drawRelations();
    else
        drawTree(tab);
}

void KvDirectoryView::drawTree(int tab)
{
    QTreeWidget *tree = treeOf(tab);
    TreeCells &drawn = treeCells(tab);
    // Updates stay off until every widget is placed, so the tree paints once at the end.
    tree->setUpdatesEnabled(false);
    // A cell shown on a visible viewport asks it for a layout, and Qt looks through every waiting
    // event to merge that request: thousands of cells would cost quadratic time. Cells of a hidden
    // viewport are shown with it, at once, when it comes back.
    QWidget *viewport = tree->viewport();
    // The viewport's earlier state is kept so that a tree on a hidden page comes back hidden.
    const bool viewportShown = !viewport->isHidden();
    viewport->hide();
    tree->clear();
    // Clearing the tree removes its items and the widgets placed on them, so the old lookup tables
    // are reset before any stale pointer can be read.
    drawn = TreeCells();
    const auto &entries = m_model.entries(tab);
    const QString emptyFlag = QString::fromLatin1(kEmptyFlag);

    // First every item, handed to the tree at once: a row added under an expanded entry of a laid
    // out tree makes the tree lay out and place every widget again.
    struct Rows {
        QTreeWidgetItem *top;
        std::vector<QTreeWidgetItem *> rows;
        std::vector<QTreeWidgetItem *> spacers;
    };
    // There is one Rows per entry, in the model's entry order, so index e names the same entry
    // here, in drawn.cells and in the model.
    std::vector<Rows> items(entries.size());
    QList<QTreeWidgetItem *> tops;
    for (int e = 0; e < int(entries.size()); ++e) {
        const M::Entry &entry = entries[size_t(e)];
        Rows &rows = items[size_t(e)];
        rows.top = new QTreeWidgetItem;
        rows.top->setData(0, Qt::UserRole, entry.id);
        for (int row = 0; row < entry.rowCount(); ++row) {
            auto *rowItem = new QTreeWidgetItem(rows.top);
            rows.rows.push_back(rowItem);
            // Maps each row item to its entry and row, so pressTreeCell can turn a press back into
            // a cell index.
            drawn.rowOfItem.insert(rowItem, qMakePair(e, row));
            if (entry.hasSpacerAfter(row)) {
                auto *spacer = new QTreeWidgetItem(rows.top);
                // Spacer rows carry kEmptyFlag instead of an entry ID and are left out of
                // rowOfItem, so pressing one does nothing.
                spacer->setData(0, Qt::UserRole, emptyFlag);
                rows.spacers.push_back(spacer);
            }
        }
        tops << rows.top;
    }
    // All top-level items go to the tree in one call. The deferred layout that follows relies on
    // buildTree having made every tree a KvDirectoryTree.
    tree->addTopLevelItems(tops);

    // Then the widgets, with the layout put off until they are all in place.
    static_cast<KvDirectoryTree *>(tree)->deferLayout();
    drawn.headers.reserve(entries.size());
    drawn.cells.resize(entries.size());
    for (int e = 0; e < int(entries.size()); ++e) {
        const M::Entry &entry = entries[size_t(e)];
        const Rows &rows = items[size_t(e)];
        auto *header = new KvTreeItemWidget;
        header->setFixedSize(scaledSize(kHeaderWidth, kHeaderHeight));
        header->setId(entry.id);
        header->setTitle(entry.title());
        header->setTitleStyle(QString::fromLatin1(kHeaderTitleStyle));
        header->setTitleAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        header->setTitleFont(m_look.headerFontSize);
        header->setArrowImage(m_look.arrowDown);
        header->setSelectAllStyle(QString::fromLatin1(kSelectAllStyle));
        header->setSelectAllFont(m_look.headerFontSize);
        header->setSelectAllState(entry.selectAll);
        header->setSelectAllText(m_model.selectAllText(tab, entry));
        header->setTreeItem(rows.top);
        tree->setItemWidget(rows.top, 0, header);
        drawn.headers.push_back(header);
        drawn.entryOfHeader.insert(rows.top, e);
        connect(header, &KvTreeItemWidget::sinnalSelectAllClicked, this,
                tab == M::GroupTab ? &KvDirectoryView::slotGroupSelectAllClicked
                                   : &KvDirectoryView::slotDepartmentSelectAllClicked);

        auto &cells = drawn.cells[size_t(e)];
        cells.reserve(entry.cells.size());
        for (int c = 0; c < int(entry.cells.size()); ++c) {
            // Cell c sits on row c / kColumns at column c % kColumns, and pressTreeCell inverts
            // this as row * kColumns + column. entry.rowCount() must cover every cell, because
            // rows.rows is indexed here without a check.
            QTreeWidgetItem *rowItem = rows.rows[size_t(c / M::kColumns)];
            const int column = c % M::kColumns;
            KvHeadPortrait *cell = makeCell(entry.cells[size_t(c)], tab);
            // Each cell keeps its header and its row and column, and hands the row and column back
            // through sinnalSelfPressed.
            cell->setHeaderWidget(header);
            cell->setTreeItem(rowItem, column);
            tree->setItemWidget(rowItem, column, cell);
            connect(cell, qOverload<QTreeWidgetItem *, int>(&KvHeadPortrait::sinnalSelfPressed), this,
                    tab == M::GroupTab ? &KvDirectoryView::slotGroupUserItemPressed
                                       : &KvDirectoryView::slotDepartmentUserItemPressed);
            cells.push_back(cell);
        }
        for (QTreeWidgetItem *spacer : rows.spacers) {
            auto *gap = new QWidget;
            gap->setFixedSize(scaledSize(kCellWidth, kSpacerHeight));
            // The spacer's fixed-height empty widget makes the gap between two rows of cells.
            tree->setItemWidget(spacer, 0, gap);
        }
        // Every entry starts expanded, which matches the down arrow set on its header above.
        rows.top->setExpanded(true);
    }
    viewport->setVisible(viewportShown);
    tree->setUpdatesEnabled(true);
}

void KvDirectoryView::drawRelations()
{
    m_relationList->setUpdatesEnabled(false);
    m_relationList->clear();
    m_relationCells.clear();
    m_relationIndex.clear();
    const auto &cells = m_model.relationCells();
    m_relationCells.reserve(cells.size());
    for (int i = 0; i < int(cells.size()); ++i) {
        const M::Cell &cell = cells[size_t(i)];
        auto *item = new QListWidgetItem(m_relationList);
        item->setSizeHint(scaledSize(kCellWidth, kCellHeight));
        // Cells without a user ID get no data on their list item.
        if (!cell.userId.isEmpty())
            item->setData(Qt::UserRole, cell.userId);
        KvHeadPortrait *widget = makeCell(cell, M::RelationTab);
        widget->setListItem(item);
        m_relationList->setItemWidget(item, widget);
        connect(widget, qOverload<QListWidgetItem *>(&KvHeadPortrait::sinnalSelfPressed), this,
                &KvDirectoryView::slotRelationUserItemPressed);
        m_relationCells.push_back(widget);
        m_relationIndex.insert(item, i);
        // The relation list has no deferred layout and no hidden viewport, so its posted events
        // are flushed in batches instead.
        noteWidgetWork();
    }
    m_relationList->setUpdatesEnabled(true);
    // The button text is refreshed from the model once the list is redrawn.
    m_relationSelect->setText(m_model.relationButtonText());
}

void KvDirectoryView::onCellChanged(int tab, int entry, int cell)
{
    KvHeadPortrait *widget = cellWidget(tab, entry, cell);
    if (!widget)
        return;
    // entry is used only on the tree tabs; cellWidget has already checked both indices against the
    // widgets drawn.
    const auto &cells = tab == M::RelationTab ? m_model.relationCells() : m_model.entries(tab)[size_t(entry)].cells;
    // Redraws the check mark and the frame in the screen's colours.
    widget->setChecked(cells[size_t(cell)].checked);
    noteWidgetWork();
}

void KvDirectoryView::onHeaderChanged(int tab, int entry)
{
    KvTreeItemWidget *header = headerWidget(tab, entry);
    if (!header)
        return;
    // Copies the model's select-all state and text into the header; a header that was never drawn
    // has already been skipped above.
    const M::Entry &model = m_model.entries(tab)[size_t(entry)];
    header->setSelectAllState(model.selectAll);
    header->setSelectAllText(m_model.selectAllText(tab, model));
}

void KvDirectoryView::onChipAdded(const QString &userId)
{
    // A user no longer in the selection gets no chip.
    const UserInfo *entry = m_model.selection().find(userId);
    if (!entry)
        return;
    auto *item = new QListWidgetItem(m_chipStrip);
    item->setSizeHint(scaledSize(kChipSize, kChipSize));
    item->setData(Qt::UserRole, userId);
    auto *chip = new KvHeadPortrait;
    chip->setFixedSize(scaledSize(kChipSize, kChipSize));
    chip->setUserId(userId);
    chip->setDepartmentId(entry->departmentId);
    chip->setGroupId(entry->groupId);
    chip->setName(KvDirectoryModel::displayName(*entry));
    chip->setNameFont(kNameFontSize);
    chip->setNameColor(m_look.nameColor);
    chip->setAvatar(QString::fromLatin1(kFallbackAvatar), avatarPath(userId, entry->icon));
    // Chips hide the check box and show the delete button, whose click reaches slotDeleteClicked
    // and removes the user through the model.
    chip->setCheckBoxHidden(true);
    chip->setDeleteButtonHidden(false);
    chip->setListItem(item);
    m_chipStrip->setItemWidget(item, chip);
    connect(chip, &KvHeadPortrait::sinnalDeleteClicked, this, &KvDirectoryView::slotDeleteClicked);
    m_chipItems.insert(userId, item);
    noteWidgetWork();
}

void KvDirectoryView::onChipRemoved(const QString &userId)
{
    // take removes the ID from the map, and deleting the list item removes it from the strip; an
    // unknown ID yields null, and deleting null does nothing.
    delete m_chipItems.take(userId);
}

void KvDirectoryView::onChipsCleared()
{
    // clear deletes every item along with its chip, so the map is emptied too and chipWidget
    // returns null afterwards.
    m_chipStrip->clear();
    m_chipItems.clear();
}

void KvDirectoryView::openTab(int tab)
{
    // While busy, the tab is not even switched.
    if (isBusy())
        return;
    showTab(tab);
    // The view only emits the signal; the data is loaded by whatever is connected to
    // loadRequested.
    if (m_model.needsLoad(tab))
        emit loadRequested();
}

void KvDirectoryView::slotCompanyClicked()
{
    openTab(M::CompanyTab);
}

void KvDirectoryView::slotRelationClicked()
{
    openTab(M::RelationTab);
}

void KvDirectoryView::slotGroupClicked()
{
    openTab(M::GroupTab);
}

void KvDirectoryView::slotDepartmentNameItemPressed(QTreeWidgetItem *, int) {}

void KvDirectoryView::slotGroupNameItemPressed(QTreeWidgetItem *, int) {}

void KvDirectoryView::expandChanged(int tab, QTreeWidgetItem *item)
{
    if (isBusy())
        return;
    // An item that is not an entry header gives -1, and headerWidget returns null for it.
    const int entry = treeCells(tab).entryOfHeader.value(item, -1);
    if (KvTreeItemWidget *header = headerWidget(tab, entry))
        header->setArrowImage(item->isExpanded() ? m_look.arrowDown : m_look.arrowRight);
}

void KvDirectoryView::slotDepartmentNameItemExpanded(QTreeWidgetItem *item)
{
    expandChanged(M::CompanyTab, item);
}

void KvDirectoryView::slotGroupNameItemExpanded(QTreeWidgetItem *item)
{
    expandChanged(M::GroupTab, item);
}

void KvDirectoryView::pressTreeCell(int tab, QTreeWidgetItem *item, int column)
{
    if (isBusy())
        return;
    // Headers and spacers are not in rowOfItem, so presses on them end here.
    const auto found = treeCells(tab).rowOfItem.constFind(item);
    if (found == treeCells(tab).rowOfItem.constEnd())
        return;
    // Row 2, column 1 of an entry becomes cell 2 * kColumns + 1, the inverse of the placement in
    // drawTree.
    m_model.pressTreeCell(tab, found->first, found->second * M::kColumns + column);
}

void KvDirectoryView::slotDepartmentUserItemPressed(QTreeWidgetItem *item, int column)
{
    pressTreeCell(M::CompanyTab, item, column);
}

void KvDirectoryView::slotGroupUserItemPressed(QTreeWidgetItem *item, int column)
{
    pressTreeCell(M::GroupTab, item, column);
}

void KvDirectoryView::slotRelationUserItemPressed(QListWidgetItem *item)
{
    if (isBusy())
        return;
    // Unknown items give -1 and are ignored.
    const int index = m_relationIndex.value(item, -1);
    if (index >= 0)
        m_model.pressRelationCell(index);
}

void KvDirectoryView::selectAll(int tab, QWidget *header, QTreeWidgetItem *item)
{
    if (isBusy())
        return;
    // The header's own select-all state is what is sent to the model for this entry.
    auto *treeHeader = qobject_cast<KvTreeItemWidget *>(header);
    const int entry = treeCells(tab).entryOfHeader.value(item, -1);
    if (!treeHeader || entry < 0)
        return;
    m_model.setEntrySelectAll(tab, entry, treeHeader->selectAllState());
    // The model's state wins: a select-all that checked nothing shows "select" again.
    onHeaderChanged(tab, entry);
}

void KvDirectoryView::slotDepartmentSelectAllClicked(QWidget *header, QTreeWidgetItem *item)
{
    selectAll(M::CompanyTab, header, item);
}

void KvDirectoryView::slotGroupSelectAllClicked(QWidget *header, QTreeWidgetItem *item)
{
    selectAll(M::GroupTab, header, item);
}

void KvDirectoryView::slotRalationSelectButtonClicked()
{
    // Also while busy: the one control that stays live during a load.
    m_model.toggleRelationSelectAll();
}

void KvDirectoryView::slotDeleteClicked(QString strUserID)
{
    if (isBusy())
        return;
    m_model.deleteChip(strUserID);
}

void KvDirectoryView::selectedUserListItemPressedSlot(QListWidgetItem *) {}

void KvDirectoryView::search(int tab)
{
    if (isBusy())
        return;
    // The indicator stays up for the whole synchronous rebuild, so isBusy is true and the other
    // slots ignore input until it is hidden.
    KvProgressIndicatorHUD *busy = KvProgressIndicatorHUD::instance(window());
    busy->showHUD(tr(kLoadingText));
    // The keyword comes from this tab's own search box.
    m_model.setKeyword(m_searchBoxes[tab]->text());
    rebuild(tab);
    busy->hideHUD();
}

void KvDirectoryView::slotCompanySearch()
{
    search(M::CompanyTab);
}

void KvDirectoryView::slotRelationSearch()
{
    search(M::RelationTab);
}

void KvDirectoryView::slotGroupSearch()
{
    search(M::GroupTab);
}
