/*
 * Builds and drives the in-meeting window. The constructor lays out a header, a stage beside the
 * participant list, and a bottom bar holding a toolbar rebuilt from the configuration's button
 * array, followed by Leave and End. showConference loads a conference record and shows the window;
 * setDisplayName and refreshParticipants redraw the own-name label and the list from the stored
 * name, invited list and hand state. Toolbar clicks either go out as customClicked or run
 * builtInAction, which toggles the hand or the lock, renames, or copies an invitation. Leaving,
 * ending and closeConference all hide the window and clear m_inConference, but only leave and end
 * emit a signal.
 */
#include "MeetingWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Inserts a space before every third character after the first, so "12345" becomes "123 45". An
// empty id stays empty.
QString spacedId(const QString &id)
{
    // "123456789" reads as "123 456 789".
    QString spaced;
    for (int i = 0; i < id.size(); ++i) {
        if (i > 0 && i % 3 == 0)
            spaced.append(QLatin1Char(' '));
        spaced.append(id.at(i));
    }
    return spaced;
}

} // namespace

MeetingWindow::MeetingWindow(QWidget *parent)
    : QWidget(parent)
    , m_subjectLabel(new QLabel(this))
    , m_idLabel(new QLabel(this))
    , m_passwordLabel(new QLabel(this))
    , m_selfLabel(new QLabel(this))
    , m_stage(new QLabel(this))
    , m_participants(new QListWidget(this))
    , m_status(new QLabel(this))
    , m_toolbar(new QWidget(this))
    , m_toolbarLayout(new QHBoxLayout(m_toolbar))
    , m_leaveButton(new QPushButton(tr("Leave"), this))
    , m_endButton(new QPushButton(tr("End"), this))
{
    // Object names feed the stylesheet's # selectors below. The toolbarButton_ names given later
    // are also how press and showConference find buttons.
    setObjectName(QStringLiteral("meetingWindow"));
    resize(1024, 640);
    setStyleSheet(QStringLiteral(
        "#meetingWindow { background: #1f2330; } QLabel { color: #e8eaf0; }"
        "#subjectLabel { font-size: 22px; font-weight: bold; }"
        "#stage { background: #111319; color: #8d93a5; font-size: 40px; border-radius: 8px; }"
        "QListWidget { background: #262b3a; color: #e8eaf0; border: none; font-size: 15px; }"
        "QPushButton, QToolButton { background: #3a4157; color: white; border: none; border-radius: 4px;"
        " padding: 8px 16px; font-size: 14px; } QToolButton { padding-right: 26px; }"
        "#leaveButton { background: #c9453b; } #endButton { background: #8f1f18; }"));
    m_subjectLabel->setObjectName(QStringLiteral("subjectLabel"));
    m_idLabel->setObjectName(QStringLiteral("idLabel"));
    m_passwordLabel->setObjectName(QStringLiteral("passwordLabel"));
    m_selfLabel->setObjectName(QStringLiteral("selfLabel"));
    m_stage->setObjectName(QStringLiteral("stage"));
    m_stage->setAlignment(Qt::AlignCenter);
    m_participants->setObjectName(QStringLiteral("participantList"));
    m_participants->setFixedWidth(260);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_leaveButton->setObjectName(QStringLiteral("leaveButton"));
    m_endButton->setObjectName(QStringLiteral("endButton"));

    auto *header = new QHBoxLayout;
    header->addWidget(m_subjectLabel, 1);
    header->addWidget(m_idLabel);
    header->addSpacing(24);
    header->addWidget(m_passwordLabel);
    header->addSpacing(24);
    header->addWidget(m_selfLabel);

    auto *middle = new QHBoxLayout;
    middle->addWidget(m_stage, 1);
    auto *side = new QVBoxLayout;
    auto *participantsTitle = new QLabel(tr("Participants"), this);
    side->addWidget(participantsTitle);
    side->addWidget(m_participants, 1);
    middle->addLayout(side);

    auto *bottom = new QHBoxLayout;
    // The toolbar sits flush inside the bottom row, aligned with the Leave and End buttons.
    m_toolbarLayout->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(m_toolbar);
    bottom->addStretch(1);
    bottom->addWidget(m_status);
    bottom->addSpacing(16);
    bottom->addWidget(m_leaveButton);
    bottom->addWidget(m_endButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addLayout(header);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    connect(m_leaveButton, &QPushButton::clicked, this, &MeetingWindow::leave);
    // The guard makes End act at most once per conference. State is cleared and the window hidden
    // before the signal, so the session's handler runs after the window has already left.
    connect(m_endButton, &QPushButton::clicked, this, [this] {
        if (!m_inConference)
            return;
        m_inConference = false;
        hide();
        emit endClicked();
    });
}

QString MeetingWindow::buttonLabel(const QString &id)
{
    // QT_TR_NOOP only marks the texts for translation; the tr call below translates them at lookup
    // time. An id missing from the table is shown as-is, so "share" is labelled "share".
    static const QHash<QString, const char *> labels{
        {QStringLiteral("invite"), QT_TR_NOOP("Invite")},
        {QStringLiteral("call_other_number"), QT_TR_NOOP("Call Number")},
        {QStringLiteral("hands_up"), QT_TR_NOOP("Raise Hand")},
        {QStringLiteral("change_chairman_auth"), QT_TR_NOOP("Chairman Rights")},
        {QStringLiteral("rename"), QT_TR_NOOP("Rename")},
        {QStringLiteral("lock_conf"), QT_TR_NOOP("Lock Meeting")},
        {QStringLiteral("feedback"), QT_TR_NOOP("Feedback")},
    };
    const char *label = labels.value(id);
    return label ? tr(label) : id;
}

void MeetingWindow::setToolbarButtons(const QJsonArray &buttons)
{
    // The array is kept so the toolbar can be rebuilt from it.
    m_buttons = buttons;
    rebuildToolbar();
}

void MeetingWindow::rebuildToolbar()
{
    // takeAt(0) returns null once the layout is empty. Deleting each widget also deletes the
    // previous More button together with its menu, which is its child.
    while (QLayoutItem *item = m_toolbarLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QMenu *more = nullptr;
    int customIndex = 0;
    for (const QJsonValue &value : qAsConst(m_buttons)) {
        const QJsonObject entry = value.toObject();
        const QString id = entry.value(QStringLiteral("id")).toString();
        // Entries without an id are skipped and do not use up a custom index.
        if (id.isEmpty())
            continue;
        const bool custom = entry.value(QStringLiteral("isCustomizedClick")).toBool();
        const bool inMenu = entry.value(QStringLiteral("showAsAction")).toString() == QLatin1String("never");
        // Only custom entries are numbered, in array order. For [invite custom, rename, feedback
        // custom], invite reports 0, feedback reports 1 and rename gets -1.
        const int index = custom ? customIndex++ : -1;
        auto *button = new QPushButton(buttonLabel(id), m_toolbar);
        button->setObjectName(QStringLiteral("toolbarButton_") + id);
        // The captured button pointer stays valid as long as the connection does, since both go
        // away when the button is deleted on the next rebuild.
        connect(button, &QPushButton::clicked, this, [this, id, index, button] {
            if (index >= 0)
                emit customClicked(index);
            else
                builtInAction(id, button);
        });
        if (!inMenu) {
            m_toolbarLayout->addWidget(button);
            continue;
        }
        // Buttons shown "never" in the bar live in the "More" menu; the hidden button keeps the action.
        button->hide();
        m_toolbarLayout->addWidget(button);
        // The More button is created on the first menu entry, at that entry's place in the row.
        // There is at most one per rebuild.
        if (!more) {
            auto *moreButton = new QToolButton(m_toolbar);
            moreButton->setObjectName(QStringLiteral("moreButton"));
            moreButton->setText(tr("More"));
            moreButton->setPopupMode(QToolButton::InstantPopup);
            more = new QMenu(moreButton);
            moreButton->setMenu(more);
            m_toolbarLayout->addWidget(moreButton);
        }
        QAction *action = more->addAction(buttonLabel(id));
        action->setObjectName(QStringLiteral("menuAction_") + id);
        connect(action, &QAction::triggered, button, &QPushButton::click);
    }
}

void MeetingWindow::showConference(const QJsonObject &conference, const QString &displayName,
                                   const QList<Participant> &invited)
{
    m_conference = conference;
    m_displayName = displayName;
    m_invited = invited;
    m_inConference = true;
    // Each conference starts with the hand lowered, and the lock state taken from the record
    // rather than carried over.
    m_handRaised = false;
    m_locked = conference.value(QStringLiteral("locked")).toBool();
    const QString id = conference.value(QStringLiteral("confId")).toString();
    QString subject = conference.value(QStringLiteral("subject")).toString();
    // An empty subject becomes, for example, "Conference 123".
    if (subject.isEmpty())
        subject = tr("Conference %1").arg(id);
    const bool chair = conference.value(QStringLiteral("chair")).toBool();
    setWindowTitle(subject);
    m_subjectLabel->setText(subject);
    m_idLabel->setText(tr("Conference ID: %1").arg(spacedId(id)));
    m_passwordLabel->setText(tr("Password: %1").arg(conference.value(QStringLiteral("guestPassword")).toString()));
    // Media type 1 shows "Video"; any other value shows "Voice only".
    m_stage->setText(conference.value(QStringLiteral("mediaType")).toInt() == 1 ? tr("Video") : tr("Voice only"));
    // Hiding End for guests also makes press("end") return false.
    m_endButton->setVisible(chair);
    // The lock button is found by object name even when it sits hidden behind the More menu.
    if (QWidget *lock = m_toolbar->findChild<QWidget *>(QStringLiteral("toolbarButton_lock_conf")))
        lock->setEnabled(chair);
    m_status->clear();
    // setDisplayName also rebuilds the participant list, so the list reflects the new conference.
    setDisplayName(displayName);
    show();
    raise();
}

void MeetingWindow::setDisplayName(const QString &displayName)
{
    m_displayName = displayName;
    const bool chair = m_conference.value(QStringLiteral("chair")).toBool();
    m_selfLabel->setText(chair ? tr("%1 (Chair)").arg(displayName) : displayName);
    refreshParticipants();
}

void MeetingWindow::refreshParticipants()
{
    m_participants->clear();
    const bool chair = m_conference.value(QStringLiteral("chair")).toBool();
    // A chair with a raised hand reads "Ann (me) · chair · hand raised".
    QString self = tr("%1 (me)").arg(m_displayName);
    if (chair)
        self += tr(" · chair");
    if (m_handRaised)
        self += tr(" · hand raised");
    m_participants->addItem(self);
    for (const Participant &p : qAsConst(m_invited))
        m_participants->addItem(tr("%1 · invited").arg(p.displayName.isEmpty() ? p.sipNumber : p.displayName));
}

void MeetingWindow::closeConference()
{
    m_inConference = false;
    hide();
}

bool MeetingWindow::press(const QString &button)
{
    if (button == QLatin1String("leave")) {
        // Always reports success. leave itself does nothing when no conference is shown.
        m_leaveButton->click();
        return true;
    }
    if (button == QLatin1String("end")) {
        // isVisible is false both for a guest and while the window itself is hidden, so End is
        // refused in both cases.
        if (!m_endButton->isVisible())
            return false;
        m_endButton->click();
        return true;
    }
    // Any configured id can be pressed, including ones kept hidden behind More. The click then
    // takes the custom or built-in path as a user's click would.
    auto *toolbarButton = m_toolbar->findChild<QPushButton *>(QStringLiteral("toolbarButton_") + button);
    if (!toolbarButton)
        return false;
    toolbarButton->click();
    return true;
}

void MeetingWindow::builtInAction(const QString &id, QPushButton *button)
{
    if (id == QLatin1String("hands_up")) {
        // Each press flips the state: the first raises the hand and relabels the button "Lower
        // Hand", the second restores the table label. The list is redrawn and the session is told.
        m_handRaised = !m_handRaised;
        button->setText(m_handRaised ? tr("Lower Hand") : buttonLabel(id));
        refreshParticipants();
        emit handRaised(m_handRaised);
    } else if (id == QLatin1String("lock_conf")) {
        m_locked = !m_locked;
        button->setText(m_locked ? tr("Unlock Meeting") : buttonLabel(id));
        m_status->setText(m_locked ? tr("The meeting is locked.") : tr("The meeting is unlocked."));
        emit lockToggled(m_locked);
    } else if (id == QLatin1String("rename")) {
        bool accepted = false;
        // The dialog is modal and starts with the current name. Cancelling or entering only spaces
        // keeps the old name. The new name stays in the window, since no signal carries it out.
        const QString name = QInputDialog::getText(this, buttonLabel(id), tr("Display name:"), QLineEdit::Normal,
                                                   m_displayName, &accepted);
        if (accepted && !name.trimmed().isEmpty())
            setDisplayName(name.trimmed());
    } else if (id == QLatin1String("invite")) {
        // Built from the current record, including the join link that the session derived from the
        // guest password.
        const QString text = tr("Meeting: %1\nConference ID: %2\nPassword: %3\n%4")
                                 .arg(m_conference.value(QStringLiteral("subject")).toString(),
                                      m_conference.value(QStringLiteral("confId")).toString(),
                                      m_conference.value(QStringLiteral("guestPassword")).toString(),
                                      m_conference.value(QStringLiteral("joinLink")).toString());
        QApplication::clipboard()->setText(text);
        m_status->setText(tr("Invitation copied."));
    } else {
        // Ids with no built-in behaviour, such as call_other_number, change_chairman_auth and
        // feedback, only show this status text.
        m_status->setText(tr("%1 is not available in this meeting.").arg(buttonLabel(id)));
    }
}

void MeetingWindow::leave()
{
    // The guard makes leaving act once, whether it comes from the button, press or the close
    // event.
    if (!m_inConference)
        return;
    m_inConference = false;
    hide();
    emit leaveClicked();
}

void MeetingWindow::closeEvent(QCloseEvent *event)
{
    // Closing the window is leaving the meeting.
    event->ignore();
    leave();
}
