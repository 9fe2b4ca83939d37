#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

// The agent library and the engine process talk over a local socket in JSON objects, one per line.
// Requests of the agent carry "op" and a numeric "id"; the engine answers a request with
// {"ev": "reply", "id": <same>, "code": <result>, ...} and reports the user's actions as events
// ({"ev": "leave"}, {"ev": "end"}, {"ev": "custom", "index": n}, ...).
namespace enginelink {

// Operations of the agent.
inline constexpr const char kOpConfig[] = "config";
inline constexpr const char kOpLogin[] = "login";
inline constexpr const char kOpLogout[] = "logout";
inline constexpr const char kOpCreate[] = "create";
inline constexpr const char kOpJoin[] = "join";
inline constexpr const char kOpRename[] = "rename";
inline constexpr const char kOpClose[] = "close";
inline constexpr const char kOpPress[] = "press";
inline constexpr const char kOpQuit[] = "quit";

// Events of the engine.
inline constexpr const char kEvHello[] = "hello";
inline constexpr const char kEvReply[] = "reply";
inline constexpr const char kEvLeave[] = "leave";
inline constexpr const char kEvEnd[] = "end";
inline constexpr const char kEvCustom[] = "custom";
inline constexpr const char kEvLock[] = "lock";
inline constexpr const char kEvHandsUp[] = "handsup";

// Buttons of the meeting window that the agent can press for a test.
inline constexpr const char kButtonLeave[] = "leave";
inline constexpr const char kButtonEnd[] = "end";
inline constexpr const char kButtonInvite[] = "invite";

// A peer that floods us with a line that never ends is cut off rather than buffered without bound.
inline constexpr int kMaxLineBytes = 1 << 20;

inline QByteArray encode(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// Collects bytes as they arrive and hands out each complete line parsed as a JSON object.
class LineReader final
{
public:
    // Appends `data`; returns the complete lines. A line that is not a JSON object is counted in
    // `badLines` and skipped. Returns false when a line grew beyond kMaxLineBytes (the peer is faulty).
    bool feed(const QByteArray &data, QList<QJsonObject> *objects, int *badLines = nullptr)
    {
        m_buffer.append(data);
        int start = 0;
        for (int end = m_buffer.indexOf('\n'); end >= 0; end = m_buffer.indexOf('\n', start)) {
            const QByteArray line = m_buffer.mid(start, end - start).trimmed();
            start = end + 1;
            if (line.isEmpty())
                continue;
            const QJsonDocument doc = QJsonDocument::fromJson(line);
            if (doc.isObject())
                objects->append(doc.object());
            else if (badLines)
                ++*badLines;
        }
        m_buffer.remove(0, start);
        if (m_buffer.size() > kMaxLineBytes) {
            m_buffer.clear();
            return false;
        }
        return true;
    }

private:
    QByteArray m_buffer;
};

} // namespace enginelink
