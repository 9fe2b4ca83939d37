#pragma once

#include "KvFrameBase.h"
#include "view/KvScreenView.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <memory>

class BackPaintWidget;
class KvConferenceController;
class KvEngineCalls;
class KvInviteFrame;
class KvLineEdit;
class KvMeetingNavigation;
class KvStartMeetingFlow;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QTimer;

// Starts an instant meeting or reserves one for later, with the attendees chosen on the attendee
// picker page: the meeting type, the theme, the start time (a picker in a popup; more than two
// minutes ahead makes the button a reservation, and a one-second clock keeps that true), the chips
// of the chosen attendees and one button. What the page decides lives in KvStartMeetingFlow; the
// page draws the form and forwards its presses, the clock and its request answers. The main window
// switches pages on its navigation signals.
class KvVideoMeetingFrame final : public KvFrameBase, private KvScreenView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvVideoMeetingFrame)
    Q_PROPERTY(QString m_current_year MEMBER m_current_year NOTIFY yearChanged)
    Q_PROPERTY(QString m_current_month MEMBER m_current_month NOTIFY monthChanged)
    Q_PROPERTY(QString m_current_day MEMBER m_current_day NOTIFY dayChanged)
    Q_PROPERTY(QString m_current_hour MEMBER m_current_hour NOTIFY hourChanged)
    Q_PROPERTY(QString m_current_minutes MEMBER m_current_minutes NOTIFY minutesChanged)
    Q_PROPERTY(int m_screenScale READ screenScaleInt WRITE setScreenScaleInt NOTIFY screenScaleChanged)

public:
    static constexpr const char *kFontFamily = "Microsoft YaHei";
    static constexpr const char *kBorderImage = ":/images/frame_bk2.png";
    static constexpr const char *kCalendarImage = ":/images/rili.png";
    static constexpr const char *kVideoChosenImage = ":/images/type_video_meeting2.png";
    static constexpr const char *kVideoImage = ":/images/type_video_meeting1.png";
    static constexpr const char *kAudioChosenImage = ":/images/type_audio_meeting2.png";
    static constexpr const char *kAudioImage = ":/images/type_audio_meeting1.png";
    static constexpr const char *kAddImage = ":/images/jia.png";
    static constexpr const char *kDeleteImage = ":/images/jian.png";
    static constexpr const char *kAvatarImage = ":/images/touxiang2.png";
    static constexpr const char *kAddData = "add";
    static constexpr const char *kDeleteData = "delete";
    static constexpr const char *kChipNameColor = "rgba(255,255,255,1)";
    static constexpr const char *kParticipantsStyle = "color:rgba(153,153,153,1)";
    static constexpr const char *kChipListStyle = "background-color:transparent";
    static constexpr const char *kButtonStyle =
        "color: white;background: rgba(75, 124, 223, 1);opacity:0.73;border-radius:4px;padding:2px 4px;";
    static constexpr const char *kCalendarStyleFile = ":/ui_common/CustomTimeEdit/Resources/QSS/CalendarWidget.css";
    static constexpr const char *kCalendarHostStyle = "QWidget#calendarFramWidget{background-color:#565E7F;}";
    static constexpr const char *kCalendarStyle = "background-color:#565E7F;";
    static constexpr const char *kThemeLabel = QT_TR_NOOP("Conference Theme");
    static constexpr const char *kStartTimeLabel = QT_TR_NOOP("Start Time");
    static constexpr const char *kParticipantsLabel = QT_TR_NOOP("Participants");
    static constexpr const char *kAddName = QT_TR_NOOP("Add");
    static constexpr const char *kDeleteName = QT_TR_NOOP("Delete");
    // Designed sizes (scaled).
    static constexpr int kFieldFontPixelSize = 24;
    static constexpr int kButtonFontPixelSize = 30;
    static constexpr int kChipWidth = 86;
    static constexpr int kChipHeight = 100;
    static constexpr int kToolChipFontPixelSize = 16;
    static constexpr int kPersonChipFontPixelSize = 13;
    static constexpr int kPickerWidth = 700;
    static constexpr int kPickerHeight = 600;
    static constexpr int kPickerFontPixelSize = 22;
    static constexpr int kPickerYears = 100;
    static constexpr int kClockIntervalMs = 1000;

    using Clock = std::function<QDateTime()>;

    KvVideoMeetingFrame(KvConferenceController &conference, KvEngineCalls &engine, QWidget *parent = nullptr);
    ~KvVideoMeetingFrame() override;

    // The main window's page stack.
    void setPageStack(QStackedWidget *pageStack) { m_pageStack = pageStack; }
    QStackedWidget *pageStack() const { return m_pageStack; }
    // The attendee picker page whose choice this page shows.
    void setInviteFrame(KvInviteFrame *inviteFrame) { m_inviteFrame = inviteFrame; }
    KvInviteFrame *inviteFrame() const { return m_inviteFrame; }
    // The attendees the meeting is started or reserved with: picked and confirmed on the picker.
    QStringList chosenAttendeeIds() const;
    // What "now" is for the clock, the picker and the field (tests).
    void setClock(Clock clock);

    KvStartMeetingFlow *flow() const { return m_flow.get(); }
    KvMeetingNavigation *navigation() const { return m_navigation; }
    KvLineEdit *themeEdit() const { return m_theme; }
    KvLineEdit *startTimeEdit() const { return m_startTime; }
    QListWidget *chipList() const { return m_chips; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *videoButton() const { return m_videoButton; }
    QPushButton *audioButton() const { return m_audioButton; }
    QTimer *clockTimer() const { return m_clockTimer; }
    // The date picker's popup while it is open.
    BackPaintWidget *calendarPopup() const { return m_calendarPopup; }

    int screenScaleInt();
    void setScreenScaleInt(int scale);

signals:
    void joinMeetingClicked();
    void myMeetingsClicked();
    // Never emitted here.
    void loginSuccessed();
    void yearChanged();
    void monthChanged();
    void dayChanged();
    void hourChanged();
    void minutesChanged();
    void screenScaleChanged();
    // Never emitted here: the chips open the picker themselves.
    void addClicked();
    void deleteClicked();
    void logoClicked();

public slots:
    // Redraws the chips of the chosen attendees.
    void updateMeetingUserListSlot();
    void slotGetDateTime(int year, int month, int day, int hour, int min);
    void joinMeetingPushButtonClicked();
    void myMeetingsPushButtonClicked();
    void videoMeetingSwitchSlot();
    void audioMeetingSwitchSlot();
    void okPushButtonClicked();
    void calendarButtonClicked();
    void slotGetServicePlanSuccess(QString strSuccessResponse);
    void slotGetServicePlanFailed(QString strFailedResponse);
    void slotGetMeetingAccountSuccess(QString strSuccessResponse);
    void slotGetMeetingAccountFailed(QString strFailedResponse);
    void slotSubscribeConferencesSuccess(QString strSuccessResponse);
    void slotSubscribeConferencesFailed(QString strFailedResponse);
    void slotNotifyKiravoSuccess(QString strSuccessResponse);
    void slotNotifyKiravoFailed(QString strFailedResponse);
    void listItemPressedSlot(QListWidgetItem *item);
    void slotDateTimeWidgetTimer();

public:
    Q_INVOKABLE void calendarOKButtonClicked();
    Q_INVOKABLE void calendarCancelButtonClicked();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // KvScreenView
    void showPage(int index) override;
    void showToast(const QString &text) override;
    void showBusy(const QString &text) override;
    void hideBusy() override;

    void buildForm();
    void applyMeetingType();
    void addToolChip(const char *name, const char *image, const char *data);
    void closeCalendar();
    bool busy() const;

    KvMeetingNavigation *m_navigation = nullptr;
    QPushButton *m_videoButton = nullptr;
    QPushButton *m_audioButton = nullptr;
    KvLineEdit *m_theme = nullptr;
    KvLineEdit *m_startTime = nullptr;
    QLabel *m_participants = nullptr;
    QListWidget *m_chips = nullptr;
    QPushButton *m_okButton = nullptr;
    QTimer *m_clockTimer = nullptr;
    BackPaintWidget *m_calendarPopup = nullptr;
    QStackedWidget *m_pageStack = nullptr;
    KvInviteFrame *m_inviteFrame = nullptr;
    std::unique_ptr<KvStartMeetingFlow> m_flow;
    Clock m_clock;
    QString m_current_year;
    QString m_current_month;
    QString m_current_day;
    QString m_current_hour;
    QString m_current_minutes;
    int m_screenScale = 1;
};
