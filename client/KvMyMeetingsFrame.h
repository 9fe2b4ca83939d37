#pragma once

#include "KvFrameBase.h"
#include "screens/KvMyMeetingsFlow.h"
#include "view/KvScreenView.h"

#include <QDateTime>
#include <QPointer>

#include <functional>
#include <memory>

class KvConferenceController;
class KvConferenceFinishNetwork;
class KvEngineCalls;
class KvEngineMeetingLoginNetwork;
class KvListItemWidget;
class KvMeetingNavigation;
class KvSVGLabel;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QTimer;

// The user's meetings by day: a head row per day (the first with the refresh button), a row per
// meeting with its state and its Join, Cancel and Details buttons. What the page decides lives in
// KvMyMeetingsFlow; the page draws the rows, shows the details card in a popup and forwards presses
// and request answers. The rows follow the clock: the list is redrawn every minute while shown.
// Only the rows in sight have widgets; scrolling gives the others theirs.
class KvMyMeetingsFrame final : public KvFrameBase, private KvScreenView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvMyMeetingsFrame)

public:
    static constexpr const char *kBorderImage = ":/images/frame_bk2.png";
    static constexpr const char *kBlankImage = ":/images/blankTip.svg";
    static constexpr const char *kWhite = "color:rgba(255,255,255,1)";
    static constexpr const char *kTransparent = "background-color:transparent";
    static constexpr const char *kRowStyle = "QFrame#KvListItemWidget{background-color:rgba(221,221,221,0.1);}";
    static constexpr const char *kBlueButtonStyle =
        "color: white;background: rgba(75, 124, 223, 1);opacity:0.73;border-radius:4px;margin:%1px %2px;";
    static constexpr const char *kDetailsButtonStyle =
        "color: rgba(75,124,223, 1);background: rgba(75,124,223, 0.01);\t\t\t\t\topacity:0.01;border-width: "
        "1px;border-style: solid;border-radius:4px;margin:%1px %2px;";
    static constexpr const char *kInertButtonStyle = "background: transparent;";
    // Properties of the row widgets that the list's style sheet draws by: the media icon's kind
    // ("video" or "audio") and whether a button has something to press.
    static constexpr const char *kMediaProperty = "kvMedia";
    static constexpr const char *kActiveProperty = "kvActive";
    static constexpr const char *kEmptyTextStyle = "color:white;margin:%1px %1px;";
    static constexpr const char *kScrollBarStyle =
        "QScrollBar::add-page:vertical {background: rgba(34,30,52,0.8);} QScrollBar::add-line:vertical "
        "{background: none;height: 10px;subcontrol-position: bottom;subcontrol-origin: margin;}"
        "QScrollBar::sub-line:vertical {background: none;height: 10px;subcontrol-position: top;subcontrol-origin: "
        "margin;}QScrollBar::sub-page:vertical {background: rgba(34,30,52,0.8);}";
    // Designed sizes (scaled).
    static constexpr int kRowWidth = 900;
    static constexpr int kRowHeight = 70;
    static constexpr int kRowSpacing = 30;
    static constexpr int kHeadFontPixelSize = 19;
    static constexpr int kRowFontPixelSize = 22;
    static constexpr int kButtonFontPixelSize = 19;
    static constexpr int kButtonMarginV = 15;
    static constexpr int kButtonMarginH = 6;
    // How often the shown list is redrawn, so rows change state as their meetings start.
    static constexpr int kRedrawIntervalMs = 60 * 1000;
    // Rows named in the log line of a rebuild.
    static constexpr int kLoggedRows = 20;

    using Clock = std::function<QDateTime()>;

    KvMyMeetingsFrame(KvConferenceController &conference, KvEngineCalls &engine, QWidget *parent = nullptr);
    ~KvMyMeetingsFrame() override;

    // The main window's page stack.
    void setPageStack(QStackedWidget *pageStack) { m_pageStack = pageStack; }
    QStackedWidget *pageStack() const { return m_pageStack; }
    // What "now" is for the rows (tests).
    void setClock(Clock clock) { m_clock = std::move(clock); }

    KvMyMeetingsFlow *flow() const { return m_flow.get(); }
    KvMeetingNavigation *navigation() const { return m_navigation; }
    QListWidget *listWidget() const { return m_list; }
    QPushButton *refreshButton() const { return m_refreshButton; }
    QLabel *emptyText() const { return m_emptyText; }
    KvSVGLabel *emptyPicture() const { return m_emptyPicture; }
    QTimer *redrawTimer() const { return m_redrawTimer; }

signals:
    void videoMeetingClicked();
    void joinMeetingClicked();
    void logoClicked();
    // Never emitted here.
    void loginSuccessed();
    // The details popup is about to run (tests answer it).
    void detailsShown(QWidget *card);

public slots:
    void videoMeetingPushButtonClicked();
    void joinMeetingPushButtonClicked();
    void slotRefreshMeetingList();
    void slotQueryMyMeetingListSuccess(QString strSuccessResponse);
    void slotQueryMyMeetingListFailed(QString strFailedResponse);
    void slotEngineMeetingLoginSuccess(QString strSuccessResponse);
    void slotEngineMeetingLoginFailed(QString strFailedResponse);
    void slotConferenceFinishSuccess(QString strSuccessResponse);
    void slotConferenceFinishFailed(QString strFailedResponse);
    void slot_itemPressed(QListWidgetItem *item);
    void slot_detailsBtn_clicked(QString conferenceId);
    void slot_joinBtn_clicked(KvListItemWidget *pListItemWidget, QString conferenceId, int meetingListState);
    void slotUpdateListTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // KvScreenView
    void showPage(int index) override;
    void showToast(const QString &text) override;
    void showBusy(const QString &text) override;
    void hideBusy() override;

    void buildForm();
    // Gives the rows in sight their widgets.
    void drawShownRows();
    QWidget *makeRowWidget(const KvMyMeetingsFlow::Row &row);
    void showDetails(const QString &conferenceId, QPointer<KvListItemWidget> row);
    void placeEmptyHint();
    void setRefreshTexts(const QString &text, bool enabled);
    bool busy() const;

    KvMeetingNavigation *m_navigation = nullptr;
    QListWidget *m_list = nullptr;
    KvSVGLabel *m_emptyPicture = nullptr;
    QLabel *m_emptyText = nullptr;
    QPushButton *m_refreshButton = nullptr;
    QTimer *m_redrawTimer = nullptr;
    QStackedWidget *m_pageStack = nullptr;
    KvEngineMeetingLoginNetwork *m_meetingLogin = nullptr;
    KvConferenceFinishNetwork *m_conferenceFinish = nullptr;
    std::unique_ptr<KvMyMeetingsFlow> m_flow;
    Clock m_clock;
    // The rows the list shows, drawn as they come into sight.
    std::vector<KvMyMeetingsFlow::Row> m_rows;
    bool m_refreshing = false;
};
