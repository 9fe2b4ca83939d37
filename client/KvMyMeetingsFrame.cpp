/*
 * The "my meetings" page: the shared navigation column beside a list of meetings grouped by day,
 * with an empty-list hint and refresh controls. The decisions live in KvMyMeetingsFlow. This frame
 * builds the flow with senders for the meeting login, cancel and list-query requests, and the flow
 * calls back through the view methods at the end of the file. While the page is shown, a timer
 * rebuilds the rows from KvMyMeetingsFlow::currentRows at the frame's clock. Rows get widgets only
 * once they are in sight, through drawShownRows, which runs on rebuild, on scroll and after a
 * resize. m_refreshing records an ongoing refresh, so heads drawn later show the right word.
 */
#include "KvMyMeetingsFrame.h"

#include "KvConferenceFinishNetwork.h"
#include "KvDetailsOfTheMyMeetingPage.h"
#include "KvEngineMeetingLoginNetwork.h"
#include "KvMeetingNavigation.h"
#include "KvPopupDialog.h"
#include "KvLogHandler.h"
#include "KvProgressIndicatorHUD.h"
#include "KvQueryMyMeetingListNetwork.h"
#include "KvSVGLabel.h"
#include "KvScreen.h"
#include "KvToast.h"
#include "items/KvListHeadWidget.h"
#include "items/KvListItemWidget.h"
#include "screens/KvMyMeetingsFlow.h"
#include "state/KvMeetingLists.h"
#include "state/KvNavigationState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr const char *kLogSource = "KvMyMeetingsFrame";
// Designed for the 1400x900 page: the navigation column, then the list.
constexpr int kNavigationStretch = 330;
// Together with kNavigationStretch this adds up to 1400, the design width, so the list area always
// takes 1070/1400 of the page width, about 76%.
constexpr int kListAreaStretch = 1070;
// The list's share of the page height below the title bar's band.
constexpr int kListTopStretch = 120;
// With kListTopStretch this adds up to 900, the design height. At a height of 900 the list
// therefore starts 120 pixels down and is 780 tall.
constexpr int kListStretch = 780;
constexpr int kBlankWidth = 200;
constexpr int kBlankHeight = 130;
// A designed number of pixels by which the hint is raised above the centre; placeEmptyHint
// multiplies it by the screen scale.
constexpr int kBlankLift = 100;
constexpr int kEmptyTextMargin = 10;
constexpr int kRefreshWidth = 120;
constexpr int kRefreshHeight = 40;
constexpr int kRefreshMargin = 5;
// Where the empty-list hint sits: centred in the part right of and below the navigation.
constexpr double kContentLeft = 0.18;
constexpr double kContentTop = 0.164;

// Fills the two arguments of kBlueButtonStyle with the scaled vertical and horizontal margins. It
// restyles a row's join button when its meeting is found in progress.
QString blueButtonStyle()
{
    return QString::fromLatin1(KvMyMeetingsFrame::kBlueButtonStyle)
        .arg(scaled(KvMyMeetingsFrame::kButtonMarginV))
        .arg(scaled(KvMyMeetingsFrame::kButtonMarginH));
}
// Every row's look in one style sheet on the list, chosen by the rows' properties: a style sheet
// per row widget and label was parsed again for each of them and made a long list slow to draw.
QString listStyleSheet()
{
    const QString blue = QString::fromLatin1(KvMyMeetingsFrame::kBlueButtonStyle)
                             .arg(scaled(KvMyMeetingsFrame::kButtonMarginV))
                             .arg(scaled(KvMyMeetingsFrame::kButtonMarginH));
    const QString details = QString::fromLatin1(KvMyMeetingsFrame::kDetailsButtonStyle)
                                .arg(scaled(KvMyMeetingsFrame::kButtonMarginV))
                                .arg(scaled(KvMyMeetingsFrame::kButtonMarginH));
    const QString inert = QString::fromLatin1(KvMyMeetingsFrame::kInertButtonStyle);
    // Builds a declaration block that stretches the given picture over the label with zero slices;
    // it is appended right after a selector.
    auto icon = [](const char *image) {
        return QStringLiteral("{border-image: url(%1) 0 0 0 0; border-width: 0px 0px 0px 0px;}")
            .arg(QString::fromLatin1(image));
    };
    // The property selectors pick each row's look. makeRowWidget sets the media and active
    // properties before the widget is handed to the list. A button whose active property is not
    // "true" keeps the inert look given to all row buttons.
    return QStringLiteral("QListWidget#listWidget{%1}").arg(QString::fromLatin1(KvMyMeetingsFrame::kTransparent)) +
           QStringLiteral("KvListHeadWidget{%1}").arg(QString::fromLatin1(KvMyMeetingsFrame::kTransparent)) +
           QString::fromLatin1(KvMyMeetingsFrame::kRowStyle) +
           QStringLiteral("KvListHeadWidget QLabel, KvListItemWidget QLabel{%1}")
               .arg(QString::fromLatin1(KvMyMeetingsFrame::kWhite)) +
           QStringLiteral("QLabel#videoIcon[%1=\"video\"]").arg(QString::fromLatin1(KvMyMeetingsFrame::kMediaProperty)) +
           icon(KvMyMeetingsFlow::kVideoIcon) +
           QStringLiteral("QLabel#videoIcon[%1=\"audio\"]").arg(QString::fromLatin1(KvMyMeetingsFrame::kMediaProperty)) +
           icon(KvMyMeetingsFlow::kAudioIcon) +
           QStringLiteral("KvListItemWidget QPushButton{%1}").arg(inert) +
           QStringLiteral("QPushButton#joinBtn[%1=\"true\"]{%2}")
               .arg(QString::fromLatin1(KvMyMeetingsFrame::kActiveProperty), blue) +
           QStringLiteral("QPushButton#detailsBtn[%1=\"true\"]{%2}")
               .arg(QString::fromLatin1(KvMyMeetingsFrame::kActiveProperty), details);
}
} // namespace

// m_clock returns the current time. slotUpdateListTimer passes its value to currentRows, so the
// states shown follow the clock.
KvMyMeetingsFrame::KvMyMeetingsFrame(KvConferenceController &conference, KvEngineCalls &engine, QWidget *parent)
    : KvFrameBase(parent)
    , m_meetingLogin(new KvEngineMeetingLoginNetwork(this))
    , m_conferenceFinish(new KvConferenceFinishNetwork(this))
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("KvMyMeetingsFrame"));
    // The flow drives the page only through the KvScreenView interface that this frame implements.
    KvScreenView &view = *this;
    m_flow = std::make_unique<KvMyMeetingsFlow>(view, engine, conference);
    // Login goes through the frame's own request object, so only this frame's slots receive its
    // replies.
    m_flow->setMeetingLoginSender([this](const QString &conferenceId, const QString &password) {
        m_meetingLogin->send(KvNetwork::Post, conferenceId, password);
    });
    // The main window follows the shared finish request and refreshes the list on success.
    m_flow->setCancelSender([](const QString &conferenceId) {
        KvConferenceFinishNetwork::instance()->send(KvNetwork::Post, conferenceId);
    });
    // Queries go through the shared singleton whose signals are connected below. This frame
    // therefore also receives replies to queries that others send.
    m_flow->setListQuerySender([] { KvQueryMyMeetingListNetwork::instance()->send(KvNetwork::Post); });
    buildForm();

    // The timer runs only while the page is shown: showEvent starts it and hideEvent stops it.
    // Each tick rebuilds the list.
    m_redrawTimer = new QTimer(this);
    m_redrawTimer->setInterval(kRedrawIntervalMs);
    connect(m_redrawTimer, &QTimer::timeout, this, &KvMyMeetingsFrame::slotUpdateListTimer);

    KvQueryMyMeetingListNetwork *query = KvQueryMyMeetingListNetwork::instance();
    connect(query, &KvNetwork::requstSuccessSig, this, &KvMyMeetingsFrame::slotQueryMyMeetingListSuccess);
    connect(query, &KvNetwork::requstFailedSig, this, &KvMyMeetingsFrame::slotQueryMyMeetingListFailed);
    connect(m_meetingLogin, &KvNetwork::requstSuccessSig, this, &KvMyMeetingsFrame::slotEngineMeetingLoginSuccess);
    connect(m_meetingLogin, &KvNetwork::requstFailedSig, this, &KvMyMeetingsFrame::slotEngineMeetingLoginFailed);
    connect(m_conferenceFinish, &KvNetwork::requstSuccessSig, this, &KvMyMeetingsFrame::slotConferenceFinishSuccess);
    connect(m_conferenceFinish, &KvNetwork::requstFailedSig, this, &KvMyMeetingsFrame::slotConferenceFinishFailed);
}

KvMyMeetingsFrame::~KvMyMeetingsFrame() = default;

void KvMyMeetingsFrame::buildForm()
{
    // Draws the page background picture stretched whole over the frame.
    setBorderImageStyleSheet(QStringLiteral("QFrame"), this, objectName(), QString::fromLatin1(kBorderImage),
                             QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));

    m_navigation = new KvMeetingNavigation(KvNavigationState::MyMeetingsPage, this);
    connect(m_navigation, &KvMeetingNavigation::logoClicked, this, &KvMyMeetingsFrame::logoClicked);
    connect(m_navigation, &KvMeetingNavigation::videoMeetingClicked, this,
            &KvMyMeetingsFrame::videoMeetingPushButtonClicked);
    connect(m_navigation, &KvMeetingNavigation::joinMeetingClicked, this,
            &KvMyMeetingsFrame::joinMeetingPushButtonClicked);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    // Icon mode lays the rows out by their size hints. Static movement keeps them from being
    // dragged.
    m_list->setViewMode(QListView::IconMode);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setIconSize(QSize(900, 70));
    m_list->setSpacing(kRowSpacing);
    // In fixed mode the items are not laid out again on resize. resizeEvent instead queues
    // drawShownRows, which gives widgets to the rows that come into sight.
    m_list->setResizeMode(QListView::Fixed);
    m_list->setMovement(QListView::Static);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(listStyleSheet());
    // Rows act only through their own buttons: the list neither selects nor takes focus.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->verticalScrollBar()->setStyleSheet(QString::fromLatin1(kScrollBarStyle));
    connect(m_list, &QListWidget::itemPressed, this, &KvMyMeetingsFrame::slot_itemPressed);
    // Every scroll step gives widgets to the rows that have just come into sight.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &KvMyMeetingsFrame::drawShownRows);

    m_emptyPicture = new KvSVGLabel(this);
    m_emptyPicture->setObjectName(QStringLiteral("blankTip"));
    m_emptyPicture->setSvg(QString::fromLatin1(kBlankImage));
    // Hidden until a rebuild finds no rows.
    m_emptyPicture->hide();
    m_emptyText = new QLabel(KvMyMeetingsFlow::tr(KvMyMeetingsFlow::kNoMeeting), this);
    m_emptyText->setObjectName(QStringLiteral("noMeetingLabel"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setStyleSheet(QString::fromLatin1(kEmptyTextStyle).arg(scaled(kEmptyTextMargin)));
    m_emptyText->hide();

    m_refreshButton = new QPushButton(KvMyMeetingsFlow::tr(KvMyMeetingsFlow::kRefresh), this);
    m_refreshButton->setObjectName(QStringLiteral("refreshButton"));
    m_refreshButton->setFixedSize(scaledSize(kRefreshWidth, kRefreshHeight));
    m_refreshButton->setStyleSheet(
        QString::fromLatin1(kBlueButtonStyle).arg(scaled(kRefreshMargin)).arg(scaled(kRefreshMargin)));
    // Kept outside the layout. setRefreshTexts keeps its text and enabled state in step with the
    // head's button.
    m_refreshButton->hide();
    connect(m_refreshButton, &QPushButton::clicked, this, &KvMyMeetingsFrame::slotRefreshMeetingList);

    auto *page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(m_navigation, kNavigationStretch);
    // The list starts below the title bar, where the other meeting pages start their forms.
    auto *listArea = new QVBoxLayout;
    listArea->setContentsMargins(0, 0, 0, 0);
    listArea->setSpacing(0);
    // This band lies under the title bar, so the list starts where the other meeting pages start
    // their forms.
    listArea->addStretch(kListTopStretch);
    listArea->addWidget(m_list, kListStretch);
    page->addLayout(listArea, kListAreaStretch);
}

void KvMyMeetingsFrame::showEvent(QShowEvent *event)
{
    // On each show the hint stays hidden until the next rebuild, at a timer tick or a list reply,
    // shows it again for an empty list.
    m_emptyPicture->hide();
    m_emptyText->hide();
    // Records in the shared navigation state that this page is current.
    KvNavigationState::instance().currentPage = KvNavigationState::MyMeetingsPage;
    m_redrawTimer->start();
    KvFrameBase::showEvent(event);
}

void KvMyMeetingsFrame::hideEvent(QHideEvent *event)
{
    m_redrawTimer->stop();
    KvFrameBase::hideEvent(event);
}

void KvMyMeetingsFrame::resizeEvent(QResizeEvent *event)
{
    // Rescales the navigation and re-places the hint before the base handler runs.
    m_navigation->rescale();
    placeEmptyHint();
    KvFrameBase::resizeEvent(event);
    // A taller list shows more rows; they are drawn once the list has its new size.
    QMetaObject::invokeMethod(this, &KvMyMeetingsFrame::drawShownRows, Qt::QueuedConnection);
}

void KvMyMeetingsFrame::placeEmptyHint()
{
    const double scale = screenScale();
    m_emptyPicture->setFixedSize(scaledSize(kBlankWidth, kBlankHeight));
    // Centres the picture in the area right of and below the navigation. At 1400x900, scale 1,
    // with a 200x130 picture: x = (0.82*1400 - 200)/2 + 0.18*1400 = 474 + 252 = 726, and y =
    // (0.836*900 - 130)/2 + 147.6 - 100 = 358.8, truncated to 358.
    const int x = int(((1.0 - kContentLeft) * width() - m_emptyPicture->width()) / 2 + kContentLeft * width());
    const int y = int(((1.0 - kContentTop) * height() - m_emptyPicture->height()) / 2 + kContentTop * height() -
                      kBlankLift * scale);
    m_emptyPicture->move(x, y);
    // The text gets the picture's width and sits right below it. adjustSize then gives it the
    // height that its text needs at that width.
    m_emptyText->setFixedWidth(scaled(kBlankWidth));
    m_emptyText->adjustSize();
    m_emptyText->move(x, y + m_emptyPicture->height());
}

void KvMyMeetingsFrame::videoMeetingPushButtonClicked()
{
    emit videoMeetingClicked();
}

void KvMyMeetingsFrame::joinMeetingPushButtonClicked()
{
    emit joinMeetingClicked();
}

void KvMyMeetingsFrame::setRefreshTexts(const QString &text, bool enabled)
{
    // Item 0 holds a head only once the list has rows and that row has been drawn. Otherwise the
    // cast yields null, and only the standalone button and the flag change.
    if (m_list->count() > 0) {
        if (auto *head = qobject_cast<KvListHeadWidget *>(m_list->itemWidget(m_list->item(0))))
            head->setButtonText(text);
    }
    m_refreshButton->setEnabled(enabled);
    m_refreshButton->setText(text);
    // makeRowWidget reads this flag so that heads drawn later show the matching word.
    m_refreshing = !enabled;
}

void KvMyMeetingsFrame::slotRefreshMeetingList()
{
    // The sender is a list head when its button was pressed. For the standalone button the cast
    // yields null and only that button changes.
    if (auto *head = qobject_cast<KvListHeadWidget *>(sender()))
        head->setButtonText(KvMyMeetingsFlow::tr(KvMyMeetingsFlow::kRefreshing));
    m_refreshButton->setEnabled(false);
    m_refreshButton->setText(KvMyMeetingsFlow::tr(KvMyMeetingsFlow::kRefreshing));
    m_refreshing = true;
    // The refresh controls stay disabled until a list reply reaches slotQueryMyMeetingListSuccess
    // or slotQueryMyMeetingListFailed, which restore them.
    m_flow->refresh();
}

void KvMyMeetingsFrame::slotQueryMyMeetingListSuccess(QString strSuccessResponse)
{
    Q_UNUSED(strSuccessResponse)
    setRefreshTexts(KvMyMeetingsFlow::tr(KvMyMeetingsFlow::kRefresh), true);
    // Rebuilds at once instead of waiting for the next timer tick.
    slotUpdateListTimer();
    m_flow->listArrived();
}

void KvMyMeetingsFrame::slotQueryMyMeetingListFailed(QString strFailedResponse)
{
    // The controls are restored on failure too, so a failed query never leaves refresh disabled.
    setRefreshTexts(KvMyMeetingsFlow::tr(KvMyMeetingsFlow::kRefresh), true);
    m_flow->listFailed(strFailedResponse);
}

void KvMyMeetingsFrame::slotEngineMeetingLoginSuccess(QString strSuccessResponse)
{
    m_flow->meetingLoginSucceeded(strSuccessResponse);
}

void KvMyMeetingsFrame::slotEngineMeetingLoginFailed(QString strFailedResponse)
{
    m_flow->meetingLoginFailed(strFailedResponse);
}

void KvMyMeetingsFrame::slotConferenceFinishSuccess(QString strSuccessResponse)
{
    Q_UNUSED(strSuccessResponse)
}

void KvMyMeetingsFrame::slotConferenceFinishFailed(QString strFailedResponse)
{
    m_flow->cancelFailed(strFailedResponse);
}

void KvMyMeetingsFrame::slot_itemPressed(QListWidgetItem *item)
{
    Q_UNUSED(item)
}

void KvMyMeetingsFrame::slotUpdateListTimer()
{
    // drawShownRows indexes m_rows by item position, so the items built below must follow this
    // order exactly.
    m_rows = KvMyMeetingsFlow::currentRows(m_clock());
    // One repaint for the whole rebuild; the old row widgets go at once rather than one deferred
    // deletion each.
    m_list->setUpdatesEnabled(false);
    // The old row widgets are deleted directly before clear removes their items.
    for (int i = 0; i < m_list->count(); ++i)
        delete m_list->itemWidget(m_list->item(i));
    m_list->clear();
    const bool empty = m_rows.empty();
    m_emptyPicture->setVisible(empty);
    m_emptyText->setVisible(empty);
    // The hint is placed only when it is shown; resizeEvent places it at every resize.
    if (empty)
        placeEmptyHint();

    const QSize rowSize = scaledSize(kRowWidth, kRowHeight);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        auto *item = new QListWidgetItem(m_list);
        item->setSizeHint(rowSize);
        // Only meeting rows carry their conference id; day heads carry no data.
        if (m_rows[i].kind == KvMyMeetingsFlow::Row::Meeting)
            item->setData(Qt::UserRole, m_rows[i].conferenceId);
    }
    if (!empty) {
        // A blank item of row height follows the last row. Its index is at least m_rows.size(), so
        // drawShownRows never gives it a widget.
        auto *tail = new QListWidgetItem(m_list);
        tail->setSizeHint(rowSize);
    }
    // Lays the items out now, so that visualItemRect in drawShownRows reports the new positions.
    m_list->doItemsLayout();
    drawShownRows();
    // Updates are turned back on only after the visible rows have their widgets, which gives one
    // repaint for the rebuild.
    m_list->setUpdatesEnabled(true);
    // What the list shows, for the log: the first rows, by day.
    QStringList shown;
    // Logs only the first kLoggedRows rows, with day heads in brackets.
    for (size_t i = 0; i < std::min(m_rows.size(), size_t(kLoggedRows)); ++i) {
        const KvMyMeetingsFlow::Row &row = m_rows[i];
        shown << (row.kind == KvMyMeetingsFlow::Row::DayHead
                      ? QStringLiteral("[%1 %2]").arg(row.dayWord, row.date)
                      : QStringLiteral("%1 %2 %3 %4 %5").arg(row.time, row.subject, row.conferenceId, row.stateText,
                                                             row.actionText));
    }
    KV_TRACE(kLogSource, "KvMyMeetingsFrame::slotUpdateListTimer") << "**rows**" << m_rows.size() << "**" << shown;
}

void KvMyMeetingsFrame::drawShownRows()
{
    // Only the rows in sight get their widgets; the others get theirs when scrolled to. A widget for
    // every row of a long list cost more than the rest of the page together.
    const QRect sight = m_list->viewport()->rect();
    // The minimum leaves out the blank tail item and any item beyond the rows snapshot.
    const int count = std::min(int(m_rows.size()), m_list->count());
    for (int i = 0; i < count; ++i) {
        QListWidgetItem *item = m_list->item(i);
        // Rows that already have a widget are skipped, so repeated calls from scrolling and
        // resizing add only the newly visible rows.
        if (m_list->itemWidget(item) || !m_list->visualItemRect(item).intersects(sight))
            continue;
        // Once set, the list holds the widget; slotUpdateListTimer deletes it on the next rebuild.
        m_list->setItemWidget(item, makeRowWidget(m_rows[size_t(i)]));
    }
}

QWidget *KvMyMeetingsFrame::makeRowWidget(const KvMyMeetingsFlow::Row &row)
{
    if (row.kind == KvMyMeetingsFlow::Row::DayHead) {
        auto *head = new KvListHeadWidget;
        head->setDayText(row.dayWord);
        head->setDateText(row.date);
        head->setDayFont(scaled(kHeadFontPixelSize));
        head->setDateFont(scaled(kHeadFontPixelSize));
        head->setDayAlignment(Qt::AlignLeft | Qt::AlignBottom);
        head->setDateAlignment(Qt::AlignLeft | Qt::AlignBottom);
        // Only heads flagged for it get the refresh button. Its word follows m_refreshing, so a
        // head drawn during a refresh shows "refreshing".
        if (row.refreshButton) {
            head->setButtonText(KvMyMeetingsFlow::tr(m_refreshing ? KvMyMeetingsFlow::kRefreshing
                                                                  : KvMyMeetingsFlow::kRefresh));
            head->showButton();
            connect(head, &KvListHeadWidget::headItemButtonClicked, this, &KvMyMeetingsFrame::slotRefreshMeetingList);
        }
        return head;
    }
    const int rowFont = scaled(kRowFontPixelSize);
    const int buttonFont = scaled(kButtonFontPixelSize);
    auto *widget = new KvListItemWidget;
    // Drives the icon rule of the list's style sheet: any icon other than the video icon is drawn
    // as audio.
    const bool video = row.mediaIcon == QLatin1String(KvMyMeetingsFlow::kVideoIcon);
    widget->videoIcon()->setProperty(kMediaProperty, video ? QStringLiteral("video") : QStringLiteral("audio"));
    widget->setSubject(row.subject);
    widget->setSubjectFont(rowFont);
    widget->setSubjectAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    widget->setTime(row.time);
    widget->setTimeFont(rowFont);
    widget->setTimeAlignment(Qt::AlignCenter);
    widget->setState(row.stateText);
    widget->setStateFont(rowFont);
    widget->setStateAlignment(Qt::AlignCenter);
    widget->setJoinButtonText(row.actionText);
    // An empty action text leaves the button inactive, so it keeps the inert look of the list's
    // style sheet.
    widget->joinButton()->setProperty(kActiveProperty, !row.actionText.isEmpty());
    widget->setJoinButtonFont(buttonFont);
    widget->setDetailsButtonText(row.detailsText);
    widget->detailsButton()->setProperty(kActiveProperty, !row.detailsText.isEmpty());
    widget->setDetailsButtonFont(buttonFont);
    widget->setConferenceId(row.conferenceId);
    widget->setListState(row.listState);
    connect(widget, &KvListItemWidget::sinnal_detailsBtn_clicked, this, &KvMyMeetingsFrame::slot_detailsBtn_clicked);
    connect(widget, &KvListItemWidget::sinnal_joinBtn_clicked, this, &KvMyMeetingsFrame::slot_joinBtn_clicked);
    return widget;
}

void KvMyMeetingsFrame::slot_joinBtn_clicked(KvListItemWidget *pListItemWidget, QString conferenceId,
                                             int meetingListState)
{
    // Presses are ignored while the shared progress indicator is shown.
    if (busy())
        return;
    const KvMyMeetingsFlow::Press press = m_flow->rowPressed(conferenceId, meetingListState);
    // The meeting is already running: the row becomes a blue Join button at once, without waiting
    // for the next rebuild.
    if (press == KvMyMeetingsFlow::Press::MeetingInProgress && pListItemWidget) {
        pListItemWidget->setJoinButtonText(KvMyMeetingsFlow::tr(KvMyMeetingsFlow::kJoin));
        pListItemWidget->setJoinButtonStyleSheet(blueButtonStyle());
    }
    // The row outlived its meeting: redraw from the list once the row's own signal is over.
    if (press == KvMyMeetingsFlow::Press::RecordGone)
        QMetaObject::invokeMethod(this, &KvMyMeetingsFrame::slotUpdateListTimer, Qt::QueuedConnection);
}

void KvMyMeetingsFrame::slot_detailsBtn_clicked(QString conferenceId)
{
    // The popup runs its own event loop, in which the list may be rebuilt and the row deleted: it is
    // opened after the row's signal is over, never inside it.
    QPointer<KvListItemWidget> row = qobject_cast<KvListItemWidget *>(sender());
    // The QPointer becomes null if the row is deleted before the queued call runs. showDetails
    // then opens the popup without anchoring it.
    QMetaObject::invokeMethod(
        this, [this, conferenceId, row] { showDetails(conferenceId, row); }, Qt::QueuedConnection);
}

void KvMyMeetingsFrame::showDetails(const QString &conferenceId, QPointer<KvListItemWidget> row)
{
    // The card takes copies; a meeting the list no longer holds gets no card.
    const std::optional<KvMyMeetingsFlow::Card> card = KvMyMeetingsFlow::card(conferenceId);
    // An id missing from the list, for example after a rebuild, opens nothing.
    if (!card)
        return;
    // The popup lives on the stack; exec blocks until it closes.
    KvPopupDialog popup;
    auto *page = new KvDetailsOfTheMyMeetingPage;
    page->setMeeting(card->subject, card->conferenceId, card->guestPassword, card->startTime, card->endTime);
    popup.setContentWidget(page);
    popup.show();
    // The popup is anchored to the row's details button only while the row still exists.
    if (row)
        popup.showNextTo(row, row->detailsButton());
    // Emitted before exec, so listeners can reach the page while the popup is open.
    emit detailsShown(page);
    popup.exec();
}

bool KvMyMeetingsFrame::busy() const
{
    // Busy means the application-wide progress indicator is shown.
    return KvProgressIndicatorHUD::instance()->isShown();
}

// ---- what the flow shows ----

void KvMyMeetingsFrame::showPage(int index)
{
    // Does nothing while no page stack is set.
    if (m_pageStack)
        m_pageStack->setCurrentIndex(index);
}

void KvMyMeetingsFrame::showToast(const QString &text)
{
    KvToast::showTip(text);
}

void KvMyMeetingsFrame::showBusy(const QString &text)
{
    // The progress indicator is tied to this frame's top-level window.
    KvProgressIndicatorHUD::instance(window())->showHUD(text);
}

void KvMyMeetingsFrame::hideBusy()
{
    KvProgressIndicatorHUD::instance(window())->hideHUD();
}
