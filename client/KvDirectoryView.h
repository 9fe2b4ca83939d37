#pragma once

#include "directory/KvDirectoryModel.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <vector>

class KvHeadPortrait;
class KvLineEdit;
class KvSVGLabel;
class KvTreeItemWidget;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The directory form shared by the attendee picker page and the in-meeting invite dialog: three tabs
// (company tree, contact list, group tree) with a search box each, the chips of the chosen people,
// the counter line, Cancel and OK. It draws what its KvDirectoryModel holds and forwards the user's
// presses to it; the screen around it loads the lists, answers OK and Cancel and says how it looks.
//
// Trees are rebuilt wholesale when the model rebuilds them; afterwards single cells, headers and
// chips are updated through the model's signals, found by index rather than by scanning.
class KvDirectoryView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvDirectoryView)

public:
    // What differs between the two screens.
    struct Look {
        QString arrowDown;
        QString arrowRight;
        QString checkedBackground;
        QString uncheckedBackground;
        QString groupUncheckedBackground;
        QString border;
        QString nameColor;
        int headerFontSize = 24;
        QString searchImage;
        // Text, background and border of the search boxes; an empty text colour keeps the boxes'
        // own light-on-dark colours.
        QString searchTextColor;
        QString searchBackground;
        QString searchBorder;
    };

    static constexpr const char *kEmptyFlag = "EmptyFlag";
    static constexpr const char *kFallbackAvatar = ":/images/touxiang2.png";
    static constexpr const char *kCompanyText = QT_TR_NOOP("Company");
    static constexpr const char *kRelationText = QT_TR_NOOP("outside");
    static constexpr const char *kGroupText = QT_TR_NOOP("group");
    static constexpr const char *kSearchPlaceholder = QT_TR_NOOP("Please enter a contact name.");
    static constexpr const char *kCancelText = QT_TR_NOOP("Cancel");
    static constexpr const char *kOkText = QT_TR_NOOP("Ok");
    static constexpr const char *kLoadingText = QT_TR_NOOP("Loading...");
    static constexpr const char *kActiveTabStyle =
        "color:rgba(75,124,223,1);padding-bottom:15px; border:none; border-bottom:1px solid rgba(75, 124, 223, 1);";
    static constexpr const char *kInactiveTabStyle = "color:rgba(153,153,153,1);padding-bottom:15px;border:none;";
    static constexpr const char *kHeaderTitleStyle = "color:rgba(153,153,153,1)";
    static constexpr const char *kSelectAllStyle = "color:rgba(75,124,223,1)";
    static constexpr const char *kBlueButtonStyle =
        "color: white;background: rgba(75, 124, 223, 1);opacity:0.73;border-radius:4px;padding:2px 4px;";
    static constexpr const char *kGreyButtonStyle =
        "color: rgba(67,67,67,1);background: rgba(221,221,221,1);opacity:0.73;border-radius:4px;padding:2px 4px;";
    static constexpr const char *kCounterStyle = "color:rgba(75,124,223,1)";

    KvDirectoryView(KvDirectoryModel &model, const Look &look, QWidget *parent = nullptr);
    ~KvDirectoryView() override;

    KvDirectoryModel &model() const { return m_model; }

    // The company tab is hidden for personal accounts, which start on the contact list.
    void setCompanyTabVisible(bool visible);
    // Makes the tab current: label styles and the page, without loading.
    void showTab(int tab);
    // Empties the three search boxes and the keyword.
    void clearSearch();
    // Rebuilds the view of a tab from the model (after a load).
    void rebuild(int tab);

    QTreeWidget *companyTree() const { return m_companyTree; }
    QTreeWidget *groupTree() const { return m_groupTree; }
    QListWidget *relationList() const { return m_relationList; }
    QListWidget *chipStrip() const { return m_chipStrip; }
    QLabel *counterLabel() const { return m_counter; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *relationSelectButton() const { return m_relationSelect; }
    KvLineEdit *searchBox(int tab) const;
    KvSVGLabel *tabLabel(int tab) const;
    // The drawn cell of the model's cell (null when not drawn).
    KvHeadPortrait *cellWidget(int tab, int entry, int cell) const;
    KvTreeItemWidget *headerWidget(int tab, int entry) const;
    KvHeadPortrait *chipWidget(const QString &userId) const;

signals:
    // A tab whose list is empty was opened: the screen loads it.
    void loadRequested();

public slots:
    void slotCompanyClicked();
    void slotRelationClicked();
    void slotGroupClicked();
    void slotDepartmentNameItemPressed(QTreeWidgetItem *item, int column);
    void slotGroupNameItemPressed(QTreeWidgetItem *item, int column);
    void slotDepartmentNameItemExpanded(QTreeWidgetItem *item);
    void slotGroupNameItemExpanded(QTreeWidgetItem *item);
    void slotDepartmentUserItemPressed(QTreeWidgetItem *item, int column);
    void slotGroupUserItemPressed(QTreeWidgetItem *item, int column);
    void slotRelationUserItemPressed(QListWidgetItem *item);
    void slotDepartmentSelectAllClicked(QWidget *header, QTreeWidgetItem *item);
    void slotGroupSelectAllClicked(QWidget *header, QTreeWidgetItem *item);
    void slotRalationSelectButtonClicked();
    void slotDeleteClicked(QString strUserID);
    void selectedUserListItemPressedSlot(QListWidgetItem *item);
    void slotCompanySearch();
    void slotRelationSearch();
    void slotGroupSearch();

private:
    struct TreeCells {
        std::vector<KvTreeItemWidget *> headers;
        std::vector<std::vector<KvHeadPortrait *>> cells;
        QHash<QTreeWidgetItem *, int> entryOfHeader;
        QHash<QTreeWidgetItem *, QPair<int, int>> rowOfItem; // entry, row
    };

    // The overlay keeps its anchor: asking it leaves it on this view's window.
    bool isBusy() const;
    static void flushPostedWidgetEvents();
    // Counts a widget made or restyled; delivers their waiting events every so many.
    void noteWidgetWork();
    QWidget *buildTab(int tab);
    QTreeWidget *buildTree();
    void openTab(int tab);
    void search(int tab);
    TreeCells &treeCells(int tab) { return tab == KvDirectoryModel::GroupTab ? m_groupCells : m_departmentCells; }
    QTreeWidget *treeOf(int tab) const { return tab == KvDirectoryModel::GroupTab ? m_groupTree : m_companyTree; }
    void drawTree(int tab);
    void drawRelations();
    KvHeadPortrait *makeCell(const KvDirectoryModel::Cell &cell, int tab);
    void applyCellLook(KvHeadPortrait *cell, int tab) const;
    QString avatarPath(const QString &userId, const QString &icon) const;
    void pressTreeCell(int tab, QTreeWidgetItem *item, int column);
    void selectAll(int tab, QWidget *header, QTreeWidgetItem *item);
    void expandChanged(int tab, QTreeWidgetItem *item);

    void onViewRebuilt(int tab);
    void onCellChanged(int tab, int entry, int cell);
    void onHeaderChanged(int tab, int entry);
    void onChipAdded(const QString &userId);
    void onChipRemoved(const QString &userId);
    void onChipsCleared();

    KvDirectoryModel &m_model;
    Look m_look;
    QString m_avatarFolder;
    KvSVGLabel *m_tabLabels[3] = {};
    KvLineEdit *m_searchBoxes[3] = {};
    QStackedWidget *m_pages = nullptr;
    QTreeWidget *m_companyTree = nullptr;
    QTreeWidget *m_groupTree = nullptr;
    QListWidget *m_relationList = nullptr;
    QPushButton *m_relationSelect = nullptr;
    QLabel *m_counter = nullptr;
    QListWidget *m_chipStrip = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_ok = nullptr;
    TreeCells m_departmentCells;
    TreeCells m_groupCells;
    std::vector<KvHeadPortrait *> m_relationCells;
    QHash<QListWidgetItem *, int> m_relationIndex;
    QHash<QString, QListWidgetItem *> m_chipItems;
    int m_widgetWork = 0;
};
