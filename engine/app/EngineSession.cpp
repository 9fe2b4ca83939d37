/*
 * Runs the engine's end of the local-socket link to the agent. Bytes from the socket go through
 * the line reader into JSON operations, and handle dispatches each one in turn to the meeting
 * window and the conference registry. Config, create, join and unknown operations are answered
 * with a reply event that echoes the operation's id and carries a result code. User actions travel
 * the other way, from the window's signals to events written by send. m_conference holds the
 * record of the shown conference: create and join set it, while leave, end, logout and close clear
 * it.
 */
#include "EngineSession.h"

#include "MeetingWindow.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace {
// Result codes the engine itself produces.
constexpr int kSuccess = 0;
// Sent back for any operation name that handle does not recognise.
constexpr int kParamError = 2;
// Sent for an empty conference id, or for a known conference whose chair and guest passwords both
// differ from the given one.
constexpr int kWrongIdOrPassword = 20001;
// Sent when a known conference is locked and the joiner did not give its chair password.
constexpr int kConferenceLocked = 20002;
} // namespace

EngineSession::EngineSession(MeetingWindow *window, ConferenceRegistry *registry, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_registry(registry)
{
    connect(&m_link, &QLocalSocket::readyRead, this, &EngineSession::readLink);
    // A dropped link means the agent has gone, so the engine's event loop is ended.
    connect(&m_link, &QLocalSocket::disconnected, qApp, &QCoreApplication::quit);
    connect(m_window, &MeetingWindow::leaveClicked, this, [this] {
        // Clearing the record leaves the session without a conference once the window has left it.
        // The window has already hidden itself before emitting.
        m_conference = {};
        send({{QStringLiteral("ev"), QLatin1String(enginelink::kEvLeave)}});
    });
    connect(m_window, &MeetingWindow::endClicked, this, [this] {
        // An ended conference cannot be joined again.
        m_registry->remove(m_conference.value(QStringLiteral("confId")).toString());
        m_conference = {};
        send({{QStringLiteral("ev"), QLatin1String(enginelink::kEvEnd)}});
    });
    connect(m_window, &MeetingWindow::customClicked, this, [this](int index) {
        send({{QStringLiteral("ev"), QLatin1String(enginelink::kEvCustom)}, {QStringLiteral("index"), index}});
    });
    connect(m_window, &MeetingWindow::lockToggled, this, [this](bool locked) {
        // The registry's lock flag is what join checks, so a lock set here refuses later guest
        // joins of this id until it is toggled off.
        m_registry->setLocked(m_conference.value(QStringLiteral("confId")).toString(), locked);
        send({{QStringLiteral("ev"), QLatin1String(enginelink::kEvLock)}, {QStringLiteral("locked"), locked}});
    });
    connect(m_window, &MeetingWindow::handRaised, this, [this](bool raised) {
        send({{QStringLiteral("ev"), QLatin1String(enginelink::kEvHandsUp)}, {QStringLiteral("raised"), raised}});
    });
}

bool EngineSession::connectToAgent(const QString &linkName, int timeoutMs)
{
    m_link.connectToServer(linkName);
    // waitForConnected blocks for up to timeoutMs. On failure nothing is sent and the caller
    // exits.
    if (!m_link.waitForConnected(timeoutMs))
        return false;
    send({{QStringLiteral("ev"), QLatin1String(enginelink::kEvHello)},
          {QStringLiteral("pid"), QCoreApplication::applicationPid()}});
    return true;
}

QString EngineSession::joinLink(const QString &linkPrefix, const QString &confId, const QString &guestPassword)
{
    return linkPrefix + QStringLiteral("h5/#/guild/%1/%2/am").arg(confId, guestPassword);
}

void EngineSession::readLink()
{
    QList<QJsonObject> ops;
    // A false return is fatal and the engine exits with status 1. Operations already collected
    // from this read are not handled.
    if (!m_reader.feed(m_link.readAll(), &ops)) {
        qWarning("MeetingSdk: the agent sent a line that never ends");
        QCoreApplication::exit(1);
        return;
    }
    // Operations run in the order they arrived.
    for (const QJsonObject &op : qAsConst(ops))
        handle(op);
}

void EngineSession::handle(const QJsonObject &op)
{
    const QString name = op.value(QStringLiteral("op")).toString();
    if (name == QLatin1String(enginelink::kOpConfig)) {
        const QJsonObject frame = op.value(QStringLiteral("config")).toObject().value(QStringLiteral("frame")).toObject();
        // The prefix is kept for every later conferenceRecord. Records built before any config
        // carry join links with an empty prefix.
        m_linkPrefix = frame.value(QStringLiteral("linkPrefix")).toString();
        m_window->setToolbarButtons(frame.value(QStringLiteral("confMenu")).toObject()
                                        .value(QStringLiteral("toolBar")).toObject()
                                        .value(QStringLiteral("button")).toArray());
        reply(op, kSuccess);
    } else if (name == QLatin1String(enginelink::kOpLogin)) {
        // Login only records the name and sends no reply, as do rename, logout, close, press and
        // quit.
        m_displayName = op.value(QStringLiteral("displayName")).toString();
    } else if (name == QLatin1String(enginelink::kOpRename)) {
        m_displayName = op.value(QStringLiteral("displayName")).toString();
        // Outside a conference only the stored name changes.
        if (m_window->inConference())
            m_window->setDisplayName(m_displayName);
    } else if (name == QLatin1String(enginelink::kOpLogout) || name == QLatin1String(enginelink::kOpClose)) {
        m_conference = {};
        // closeConference hides the window without emitting leaveClicked, so no leave event goes
        // back to the agent.
        m_window->closeConference();
    } else if (name == QLatin1String(enginelink::kOpCreate)) {
        // A created conference comes from the registry, and its creator is always the chair (see
        // the true passed below).
        const ConferenceRegistry::Entry entry = m_registry->create(op.value(QStringLiteral("subject")).toString(),
                                                                   op.value(QStringLiteral("mediaType")).toInt());
        QList<MeetingWindow::Participant> invited;
        // Each attendee becomes an invited participant. Missing fields read as empty strings.
        for (const QJsonValue &value : op.value(QStringLiteral("attendees")).toArray()) {
            const QJsonObject attendee = value.toObject();
            invited.append({attendee.value(QStringLiteral("displayName")).toString(),
                            attendee.value(QStringLiteral("sipNumber")).toString()});
        }
        m_conference = conferenceRecord(entry, true);
        m_window->showConference(m_conference, op.value(QStringLiteral("displayName")).toString(), invited);
        reply(op, kSuccess, {{QStringLiteral("conference"), m_conference}});
    } else if (name == QLatin1String(enginelink::kOpJoin)) {
        // The id is trimmed, so " 123 " and "123" match the same entry. Only whitespace leaves it
        // empty.
        const QString confId = op.value(QStringLiteral("confId")).toString().trimmed();
        const QString password = op.value(QStringLiteral("password")).toString();
        if (confId.isEmpty()) {
            reply(op, kWrongIdOrPassword);
            return;
        }
        ConferenceRegistry::Entry entry;
        bool chair = false;
        // With a chair password "c1" and a guest password "g1": "c1" joins as chair even when
        // locked, "g1" joins as guest unless locked (then 20002), and "x" gets 20001.
        if (m_registry->find(confId, &entry)) {
            chair = password == entry.chairPassword;
            if (!chair && password != entry.guestPassword) {
                reply(op, kWrongIdOrPassword);
                return;
            }
            if (entry.locked && !chair) {
                reply(op, kConferenceLocked);
                return;
            }
        } else {
            // Not ours: its passwords are unknown here, so the given one is taken as the guest password.
            entry.confId = confId;
            entry.guestPassword = password;
            entry.mediaType = 1;
        }
        // An unknown conference is always joined as guest with media type 1.
        m_conference = conferenceRecord(entry, chair);
        m_window->showConference(m_conference, op.value(QStringLiteral("displayName")).toString(), {});
        reply(op, kSuccess, {{QStringLiteral("conference"), m_conference}});
    } else if (name == QLatin1String(enginelink::kOpPress)) {
        const QString button = op.value(QStringLiteral("button")).toString();
        // An unpressable button is only logged; no reply is sent.
        if (!m_window->press(button))
            qWarning("MeetingSdk: no \"%s\" button to press", qPrintable(button));
    } else if (name == QLatin1String(enginelink::kOpQuit)) {
        m_window->closeConference();
        // Buffered events are written to the socket before the event loop stops.
        m_link.flush();
        QCoreApplication::quit();
    } else {
        reply(op, kParamError);
    }
}

QJsonObject EngineSession::conferenceRecord(const ConferenceRegistry::Entry &entry, bool chair) const
{
    // Only a chair's record carries the chair password; a guest's record holds an empty string
    // there.
    return {{QStringLiteral("confId"), entry.confId},
            {QStringLiteral("subject"), entry.subject},
            {QStringLiteral("mediaType"), entry.mediaType},
            {QStringLiteral("chairPassword"), chair ? entry.chairPassword : QString()},
            {QStringLiteral("guestPassword"), entry.guestPassword},
            {QStringLiteral("joinLink"), joinLink(m_linkPrefix, entry.confId, entry.guestPassword)},
            {QStringLiteral("locked"), entry.locked},
            {QStringLiteral("chair"), chair}};
}

void EngineSession::reply(const QJsonObject &op, int code, QJsonObject extra)
{
    // These keys are inserted after the caller's extra fields, so they win over any same-named
    // key. An op without an id yields an undefined value, which QJsonObject::insert treats as
    // removing the key.
    extra.insert(QStringLiteral("ev"), QLatin1String(enginelink::kEvReply));
    extra.insert(QStringLiteral("id"), op.value(QStringLiteral("id")));
    extra.insert(QStringLiteral("code"), code);
    send(extra);
}

void EngineSession::send(const QJsonObject &event)
{
    // The write is buffered by the socket and goes out when the event loop runs, except for the
    // explicit flush on quit.
    m_link.write(enginelink::encode(event));
}
