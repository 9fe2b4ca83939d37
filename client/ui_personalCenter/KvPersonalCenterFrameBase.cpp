/*
 * Lays out the tabbed chrome in a five-row grid (logo and exit button, line, title, tabs, pages)
 * and connects the tabs to the page stack through a signal mapper. Tabs and pages are kept apart
 * and matched only by index: setTabs builds the tabs, addPage appends the pages, and a pressed
 * tab's index becomes the stacked widget's current index. Page building waits for the first show,
 * through whichever of setVisible or showEvent comes first.
 */
#include "KvPersonalCenterFrameBase.h"

#include "KvPersonalCenterChrome.h"
#include "KvSVGLabel.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSignalMapper>
#include <QSpacerItem>
#include <QStackedWidget>

namespace {
// Zero-size indicators hide the radio circles, so each tab reads as plain text, and the checked
// one shows blue text with an underline.
constexpr const char *kTabStyle =
    "QRadioButton{color:#666666;font-family:Microsoft YaHei;border:none;spacing:0px;padding-bottom:15px;"
    "text-align:center;}QRadioButton::indicator{width:0px;height:0px; border-image:none;background-image:none;"
    "image:none; }QRadioButton::checked {color:#4B7CDF;border-bottom:1px solid #4B7CDF;}";
constexpr int kTabGapWidth = 20;
constexpr int kTabGapHeight = 30;
} // namespace

KvPersonalCenterFrameBase::KvPersonalCenterFrameBase(QWidget *parent)
    : KvFrameBase(parent)
{
    setObjectName(QStringLiteral("KvPersonalCenterFrameBase"));
    m_logo = KvPersonalCenterChrome::makeLogo(this);
    m_titleLabel = KvPersonalCenterChrome::makeTitle(this);
    m_exitBtn = KvPersonalCenterChrome::makeExitButton(this);
    m_stackedWidget = new QStackedWidget(this);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    // Created without a parent; it gets one when the tab row takes it in below.
    m_pageLayout = new QHBoxLayout;
    m_pageLayout->setObjectName(QStringLiteral("pageLayout"));
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    m_pageLayout->setSpacing(0);

    auto *layout = new QGridLayout(this);
    KvPersonalCenterChrome::setPageMargins(layout);
    layout->addWidget(m_logo, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_exitBtn, 0, 2, Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(KvPersonalCenterChrome::makeLine(this), 1, 0, 1, 3);
    layout->addWidget(m_titleLabel, 2, 0, 1, 3);
    auto *tabRow = new QHBoxLayout;
    tabRow->addLayout(m_pageLayout);
    tabRow->addStretch(1);
    layout->addLayout(tabRow, 3, 0, 1, 3);
    layout->addWidget(m_stackedWidget, 4, 0, 1, 3);
    // Row 4, the pages, takes all spare height, and column 1 takes the spare width, which pushes
    // the exit button in column 2 to the right edge.
    layout->setRowStretch(4, 1);
    layout->setColumnStretch(1, 1);

    connect(m_exitBtn, &QPushButton::clicked, this, &KvPersonalCenterFrameBase::on_exitBtn_clicked);
}

KvPersonalCenterFrameBase::~KvPersonalCenterFrameBase() = default;

void KvPersonalCenterFrameBase::setPageTitle(const QString &text)
{
    m_titleLabel->setText(text);
}

void KvPersonalCenterFrameBase::setTabs(const QStringList &names)
{
    auto *mapper = new QSignalMapper(this);
    for (int i = 0; i < names.size(); ++i) {
        // toUtf8 gives tr the source text, which must match the marked text exactly for a
        // translation to be found.
        auto *tab = new QRadioButton(tr(names.at(i).toUtf8().constData()), this);
        // A fixed width keeps each tab as wide as its text, so the stretch after the row takes up
        // the rest.
        tab->setSizePolicy(QSizePolicy::Fixed, tab->sizePolicy().verticalPolicy());
        tab->setStyleSheet(QString::fromLatin1(kTabStyle));
        // Only the first tab starts checked. Radio buttons under one parent are auto-exclusive, so
        // checking another tab later unchecks this one.
        tab->setChecked(i == 0);
        // The mapper turns each click into the tab's index, and slotButtonMap passes that index to
        // showPage.
        connect(tab, &QRadioButton::clicked, mapper, qOverload<>(&QSignalMapper::map));
        mapper->setMapping(tab, i);
        m_pageLayout->addWidget(tab);
        // Spacers go only between tabs: with three names the row is tab, gap, tab, gap, tab.
        if (i + 1 < names.size())
            m_pageLayout->addItem(new QSpacerItem(kTabGapWidth, kTabGapHeight, QSizePolicy::Preferred, QSizePolicy::Fixed));
        m_tabs.append(tab);
    }
    connect(mapper, &QSignalMapper::mappedInt, this, &KvPersonalCenterFrameBase::slotButtonMap);
}

void KvPersonalCenterFrameBase::setTabVisible(int index, bool visible)
{
    if (index >= 0 && index < m_tabs.size())
        m_tabs.at(index)->setVisible(visible);
}

void KvPersonalCenterFrameBase::addPage(QWidget *page)
{
    if (page)
        m_stackedWidget->addWidget(page);
}

void KvPersonalCenterFrameBase::resetPages()
{
    if (!m_tabs.isEmpty()) {
        // Signals are blocked while the first tab is checked, so the change emits nothing, and the
        // page is then switched directly.
        const QSignalBlocker blocker(m_tabs.first());
        m_tabs.first()->setChecked(true);
    }
    showPage(0);
}

void KvPersonalCenterFrameBase::initStyle()
{
    KvPersonalCenterChrome::applyStyle(this);
}

void KvPersonalCenterFrameBase::initPages()
{
    showPage(0);
}

void KvPersonalCenterFrameBase::showPage(int index)
{
    m_stackedWidget->setCurrentIndex(index);
}

void KvPersonalCenterFrameBase::slotButtonMap(int id)
{
    showPage(id);
}

void KvPersonalCenterFrameBase::on_exitBtn_clicked()
{
    emit exitPage();
}

void KvPersonalCenterFrameBase::setVisible(bool visible)
{
    // The flag is cleared before initPages runs, and either this or showEvent builds the pages,
    // whichever runs first; the other then skips.
    if (visible && m_firstShow) {
        m_firstShow = false;
        initPages();
    }
    KvFrameBase::setVisible(visible);
}

void KvPersonalCenterFrameBase::showEvent(QShowEvent *event)
{
    if (m_firstShow) {
        m_firstShow = false;
        initPages();
    }
    KvFrameBase::showEvent(event);
}

void KvPersonalCenterFrameBase::resizeEvent(QResizeEvent *event)
{
    // Replaces the 28-pixel size the button was built with by its scaled size.
    KvPersonalCenterChrome::fitExitButton(m_exitBtn);
    KvFrameBase::resizeEvent(event);
}
