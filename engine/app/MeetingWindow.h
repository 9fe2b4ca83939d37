#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class QHBoxLayout;

// The in-meeting window: subject, conference id, guest password, own name, participants, and a
// toolbar built from the configuration's buttons, then Leave and (for the chair) End.
// Buttons marked "isCustomizedClick" only report their click (customClicked with their index among
// such buttons); the others act here.
class MeetingWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MeetingWindow)

public:
    struct Participant {
        QString displayName;
        QString sipNumber;
    };

    explicit MeetingWindow(QWidget *parent = nullptr);

    // The "button" array of the configuration's toolbar; rebuilds the toolbar.
    void setToolbarButtons(const QJsonArray &buttons);
    // Shows the conference (keys of the conference record: subject, confId, guestPassword, chair, mediaType).
    void showConference(const QJsonObject &conference, const QString &displayName,
                        const QList<Participant> &invited);
    void setDisplayName(const QString &displayName);
    // Hides the window without reporting anything (the conference ended elsewhere).
    void closeConference();
    bool inConference() const { return m_inConference; }
    // Presses one of "leave", "end", "invite" as a user would; false when there is no such button.
    bool press(const QString &button);

    static QString buttonLabel(const QString &id);

signals:
    void leaveClicked();
    void endClicked();
    void customClicked(int index);
    void lockToggled(bool locked);
    void handRaised(bool raised);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void rebuildToolbar();
    void refreshParticipants();
    void builtInAction(const QString &id, QPushButton *button);
    void leave();

    QJsonArray m_buttons;
    QJsonObject m_conference;
    QString m_displayName;
    QList<Participant> m_invited;
    bool m_inConference = false;
    bool m_handRaised = false;
    bool m_locked = false;

    QLabel *m_subjectLabel;
    QLabel *m_idLabel;
    QLabel *m_passwordLabel;
    QLabel *m_selfLabel;
    QLabel *m_stage;
    QListWidget *m_participants;
    QLabel *m_status;
    QWidget *m_toolbar;
    QHBoxLayout *m_toolbarLayout;
    QPushButton *m_leaveButton;
    QPushButton *m_endButton;
};
