/*
 * Records what the agent reports back and drives its control channel, for the engine tests.
 * Recorder implements both agent interfaces, and every override funnels through make and add into
 * one mutex-guarded list. Each entry is tagged with its kind, a slot number, its values and the
 * calling thread, so a test can check both the order of events and the thread that delivered them.
 * Tests read entries by index with at or next, which poll until the entry exists or kWaitMs runs
 * out. recordOf turns a copied record back into its struct. Control writes one JSON line per
 * command and reads lines until a reply arrives, keeping other lines as events.
 */
#pragma once

// Shared by the engine tests: a recorder of everything the agent calls back, and a client of the
// agent's control channel. Header-only; each test includes it.

#include "meeting_sdk_agent.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QTest>
#include <QThread>
#include <QVector>

#include <cstring>

namespace enginetest {

// Generous bounds that only guard against a hang; nothing waits for them when things work.
constexpr int kWaitMs = 20000;

// One recorded event, where kind plus slot tell which override fired. Callbacks and notifications
// number their slots separately from 0, so a Callback with slot 5 is the login result while a
// Notify with slot 5 is OnConfInfo.
struct Event {
    enum Kind { Callback, Notify } kind = Callback;
    int slot = -1;
    quint32 result = 0;    // callbacks: the result; notification 9: its first value
    qint64 value = 0;      // callbacks: the second value; notification 9: its second value
    QString reason;        // callback 5
    QByteArray record;     // notifications with a record: a copy of it
    // Set by make from QThread::currentThread, so a test can tell which thread delivered the
    // event.
    QThread *thread = nullptr;
};

// Records every callback and notification with the thread it arrived on.
class Recorder final : public meetingsdkagent::MeetingAgentCallback, public meetingsdkagent::MeetingAgentNotify
{
public:
    // Returns a copy taken under the lock, so the caller can iterate it while agent threads keep
    // appending.
    QVector<Event> events() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }
    int count() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events.size();
    }
    // Waits for the event at `index` (events arrive in order) and returns it.
    Event at(int index) const
    {
        // qWaitFor keeps processing events while it polls count. On timeout this returns a default
        // Event with slot -1 and a null thread, so a test comparing the slot fails instead of
        // hanging or indexing past the end.
        if (!QTest::qWaitFor([&] { return count() > index; }, kWaitMs))
            return {};
        return events().at(index);
    }
    // Waits for the next event after everything seen so far by `cursor`, and advances it.
    Event next(int *cursor) const { return at((*cursor)++); }

    // MeetingAgentCallback
    void OnInitResult(std::uint32_t r, std::intptr_t v) override { cb(0, r, v); }
    void OnExitResult(std::uint32_t r, std::intptr_t v) override { cb(1, r, v); }
    void OnConfigResult(std::uint32_t r, std::intptr_t v) override { cb(2, r, v); }
    void OnSetLanguageResult(std::uint32_t r, std::intptr_t v) override { cb(3, r, v); }
    void OnSetProxyResult(std::uint32_t r, std::intptr_t v) override { cb(4, r, v); }
    // The reason arrives as an integer holding a pointer to NUL-terminated UTF-8 text, and the
    // value field stays 0. A zero pointer is stored as the text "<null>", so a test can tell it
    // apart from an empty reason.
    void OnLoginResult(std::uint32_t r, std::intptr_t reason) override
    {
        Event e = make(Event::Callback, 5, r, 0);
        e.reason = reason ? QString::fromUtf8(reinterpret_cast<const char *>(reason)) : QStringLiteral("<null>");
        add(e);
    }
    void OnLogoutResult(std::uint32_t r, std::intptr_t v) override { cb(6, r, v); }
    void OnChangePasswordResult(std::uint32_t r, std::intptr_t v) override { cb(7, r, v); }
    void OnQueryAccountResult(std::uint32_t r, std::intptr_t v) override { cb(8, r, v); }
    void OnGetVersionResult(std::uint32_t r, std::intptr_t v) override { cb(9, r, v); }
    void OnCreateConfResult(std::uint32_t r, std::intptr_t v) override { cb(10, r, v); }
    void OnCreateConfWithAttendeeResult(std::uint32_t r, std::intptr_t v) override { cb(11, r, v); }
    void OnJoinConfByIdResult(std::uint32_t r, std::intptr_t v) override { cb(12, r, v); }
    void OnJoinConfByLinkResult(std::uint32_t r, std::intptr_t v) override { cb(13, r, v); }
    void OnInviteResult(std::uint32_t r, std::intptr_t v) override { cb(14, r, v); }
    void OnLeaveConfResult(std::uint32_t r, std::intptr_t v) override { cb(15, r, v); }
    void OnEndConfResult(std::uint32_t r, std::intptr_t v) override { cb(16, r, v); }
    void OnMuteSelfResult(std::uint32_t r, std::intptr_t v) override { cb(17, r, v); }
    void OnCameraResult(std::uint32_t r, std::intptr_t v) override { cb(18, r, v); }
    void OnRenameSelfResult(std::uint32_t r, std::intptr_t v) override { cb(19, r, v); }
    void OnHandsUpResult(std::uint32_t r, std::intptr_t v) override { cb(20, r, v); }
    // The third argument is dropped; only the result and the second value are kept.
    void OnSendDtmfResult(std::uint32_t r, std::intptr_t v, std::intptr_t) override { cb(21, r, v); }
    void OnLockConfResult(std::uint32_t r, std::intptr_t v) override { cb(22, r, v); }
    void OnChangeChairmanResult(std::uint32_t r, std::intptr_t v) override { cb(23, r, v); }
    void OnCallOtherNumberResult(std::uint32_t r, std::intptr_t v) override { cb(24, r, v); }
    void OnFeedbackResult(std::uint32_t r, std::intptr_t v) override { cb(25, r, v); }
    void OnShareResult(std::uint32_t r, std::intptr_t v) override { cb(26, r, v); }

    // MeetingAgentNotify
    void OnEngineMessage(const meetingsdkagent::MeetingAgentEngineMessage *m) override { nt(0, m); }
    void OnEngineDisconnected() override { nt(1, nullptr); }
    void OnSignedInElsewhere() override { nt(2, nullptr); }
    void OnIncomingCall(const meetingsdkagent::MeetingAgentIncomingCall *c) override { nt(3, c); }
    void OnParticipantJoined(const meetingsdkagent::MeetingAgentParticipant *p) override { nt(4, p); }
    void OnConfInfo(const meetingsdkagent::MeetingAgentConfInfo *i) override { nt(5, i); }
    void OnConfState(const meetingsdkagent::MeetingAgentConfStateInfo *s) override { nt(6, s); }
    void OnParticipantLeft(const meetingsdkagent::MeetingAgentParticipant *p) override { nt(7, p); }
    void OnParticipantChanged(const meetingsdkagent::MeetingAgentParticipant *p) override { nt(8, p); }
    // Slot 9 has no record: its two 32-bit values go into result and value, and record stays
    // empty.
    void OnCustomButtonClicked(std::uint32_t value, std::uint32_t extra) override
    {
        add(make(Event::Notify, 9, value, extra));
    }
    void OnChairmanChanged(const meetingsdkagent::MeetingAgentChairman *c) override { nt(10, c); }
    void OnChatMessage(const meetingsdkagent::MeetingAgentChatMessage *m) override { nt(11, m); }
    void OnCallInfo(const meetingsdkagent::MeetingAgentCallInfo *i) override { nt(12, i); }

private:
    // The single place where an Event is filled in, so every entry gets the thread of the caller
    // that is delivering it.
    static Event make(Event::Kind kind, int slot, quint32 result, qint64 value)
    {
        Event e;
        e.kind = kind;
        e.slot = slot;
        e.result = result;
        e.value = value;
        e.thread = QThread::currentThread();
        return e;
    }
    void cb(int slot, std::uint32_t r, std::intptr_t v) { add(make(Event::Callback, slot, r, v)); }
    // Copies notifyRecordSize(slot) bytes while the pointer is still valid during the call. A null
    // pointer (slots 1 and 2 pass nullptr) or a slot whose size is 0 leaves record empty.
    void nt(int slot, const void *record)
    {
        Event e = make(Event::Notify, slot, 0, 0);
        const std::size_t size = meetingsdkagent::notifyRecordSize(slot);
        if (record && size)
            e.record = QByteArray(static_cast<const char *>(record), static_cast<int>(size));
        add(e);
    }
    // The only writer of m_events. The lock keeps appends from agent threads from racing the
    // readers.
    void add(const Event &e)
    {
        QMutexLocker lock(&m_mutex);
        m_events.append(e);
    }

    // Mutable so the const readers can take it.
    mutable QMutex m_mutex;
    QVector<Event> m_events;
};

// A record of a notification, read back from its copy.
template <typename Record>
Record recordOf(const Event &e)
{
    Record r;
    // Zero-filled first, so a missing record, or a copy whose length differs from sizeof(Record)
    // (for example one of the wrong type), yields an all-zero struct instead of a partial read.
    std::memset(&r, 0, sizeof r);
    if (e.record.size() == static_cast<int>(sizeof r))
        std::memcpy(&r, e.record.constData(), sizeof r);
    return r;
}

// One connection to the agent's control channel (MEETING_SDK_CONTROL); one command, one reply.
class Control final
{
public:
    // Returns false if no connection is made within kWaitMs.
    bool open()
    {
        const QString name = qEnvironmentVariable("MEETING_SDK_CONTROL");
        m_socket.connectToServer(name);
        return m_socket.waitForConnected(kWaitMs);
    }
    QJsonObject send(const QJsonObject &command)
    {
        // Each command is one compact JSON line ended by '\n', the framing the reply loop below
        // also expects.
        m_socket.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
        m_socket.flush();
        while (true) {
            // Bytes left over from an earlier read may already hold a complete line, so the buffer
            // is checked before waiting on the socket.
            const int end = m_buffer.indexOf('\n');
            if (end >= 0) {
                const QJsonObject reply = QJsonDocument::fromJson(m_buffer.left(end)).object();
                m_buffer.remove(0, end + 1);
                // A line with a "reply" or "ok" key ends the command. Any other line is kept as an
                // event, including a line that is not a JSON object, which parses to an empty
                // object.
                if (reply.contains(QStringLiteral("reply")) || reply.contains(QStringLiteral("ok")))
                    return reply;
                m_events.append(reply); // an event: this connection watches
                continue;
            }
            // On timeout this builds a failure reply with ok false, so the caller handles it like
            // an error from the agent.
            if (!m_socket.waitForReadyRead(kWaitMs))
                return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("no reply")}};
            m_buffer += m_socket.readAll();
        }
    }

    // Events received so far by a watching connection, in order.
    QList<QJsonObject> events() const { return m_events; }

private:
    QLocalSocket m_socket;
    QByteArray m_buffer;
    QList<QJsonObject> m_events;
};

} // namespace enginetest
