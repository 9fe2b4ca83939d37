#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>

struct ConferenceInfo;
class QLabel;
class QToolButton;

// The card of one meeting the user chairs: subject, ID, guest password, a QR code of the meeting's
// web link for joining from a phone, a button that copies the invitation text and one that saves
// the meeting as an iCalendar file. The card holds copies of what it shows, so a refreshed meeting
// list never pulls the meeting from under it.
class KvDetailsOfTheMyMeetingPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvDetailsOfTheMyMeetingPage)

public:
    static constexpr int kDesignWidth = 300;
    static constexpr int kDesignHeight = 340;
    static constexpr int kLabelFontPixelSize = 15;
    static constexpr int kButtonFontPixelSize = 10;
    static constexpr const char *kFontFamily = "Microsoft YaHei";
    static constexpr const char *kStyleSheet =
        "QWidget{font-family:Microsoft YaHei;color:#FFFFFF;} QLabel#titleLabel{font:bold;}"
        "QLabel#imgLabel{border:1px solid white;}QToolButton{color:#FFFFFF;border:none;background:transparent;}";
    static constexpr const char *kCopyIcon = ":/images/icon.png";
    static constexpr const char *kCopyText = QT_TR_NOOP("copy");
    static constexpr const char *kCopiedText = QT_TR_NOOP("Copy Successed");
    static constexpr const char *kCalendarText = QT_TR_NOOP("Add to calendar");
    static constexpr const char *kCalendarSavedText = QT_TR_NOOP("Saved to calendar file");
    static constexpr const char *kCalendarFailedText = QT_TR_NOOP("The calendar file could not be saved.");
    static constexpr const char *kCalendarFilter = QT_TR_NOOP("iCalendar files (*.ics)");
    static constexpr const char *kScanText = QT_TR_NOOP("Scan the QR code above to enter the meeting");

    // The moment the link is made for (its time value) and the calendar file's stamp.
    using Clock = std::function<QDateTime()>;
    // Asks where to save the calendar file; an empty answer cancels.
    using SaveFileChooser = std::function<QString(QWidget *parent, const QString &suggestedPath)>;

    explicit KvDetailsOfTheMyMeetingPage(QWidget *parent = nullptr);
    ~KvDetailsOfTheMyMeetingPage() override;

    // Copies what the card shows out of a list record; null is ignored.
    void setRecord(const ConferenceInfo *record);
    void setMeeting(const QString &subject, const QString &conferenceId, const QString &guestPassword,
                    const QDateTime &startTime, const QDateTime &endTime);

    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setSaveFileChooser(SaveFileChooser chooser) { m_chooseSaveFile = std::move(chooser); }

    // The meeting's web link at the clock's moment.
    QString meetingLink() const;
    // The invitation the copy button puts on the clipboard.
    QString invitation() const;
    // The meeting as an iCalendar file, stamped with the clock's moment.
    QByteArray calendarFile() const;

    QLabel *imgLabel() const { return m_image; }
    QToolButton *copyButton() const { return m_copyButton; }
    QToolButton *calendarButton() const { return m_calendarButton; }

public slots:
    void on_copyButton_clicked();
    void on_calendarButton_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    // A new link (its time value changes) drawn into the picture label.
    void drawQrCode();

    QLabel *m_title = nullptr;
    QLabel *m_id = nullptr;
    QLabel *m_password = nullptr;
    QLabel *m_image = nullptr;
    QToolButton *m_copyButton = nullptr;
    QToolButton *m_calendarButton = nullptr;
    QString m_subject;
    QString m_conferenceId;
    QString m_guestPassword;
    QDateTime m_startTime;
    QDateTime m_endTime;
    Clock m_clock;
    SaveFileChooser m_chooseSaveFile;
};
