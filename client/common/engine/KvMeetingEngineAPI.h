#pragma once

#include "meeting_sdk_agent.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

class QTextCodec;

// The only caller of the meeting agent: one operation per agent function, each filling the agent's
// zero-filled parameter records from Qt texts and returning the agent's immediate result (outcomes
// arrive later through KvMeetingAgentCallback and KvMeetingAgentNotify). User-interface thread only.
class KvMeetingEngineAPI final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvMeetingEngineAPI)

public:
    static KvMeetingEngineAPI *instance();

    // Init with both callback objects (created here if needed), the working folder and "KIRAVO".
    int init();
    // Config with the toolbar configuration for the current serverAddress.
    int config();
    int login(const QString &account, const QString &password);
    int logout();
    int exit();
    // `kind`: 2 video, 1 voice only; `flag` is not used (callers pass 1).
    int createConf(const QString &subject, int kind, int flag);
    // `members`: SIP number -> display name. An empty map creates the conference without attendees.
    int creatMeetingWithMembers(const QString &subject, int kind, const QMap<QString, QString> &members, int flag);
    int joinConfById(const QString &conferenceId, const QString &password, const QString &displayName);
    int renameSelf(const QString &displayName);

    static constexpr const char *kAppName = "KIRAVO";

    // ---- record building, the exact bytes the agent receives ----
    // Media type of a conference kind: 1 for kinds 0 and 2, 0 otherwise.
    static int mediaTypeForKind(int kind);
    // The configuration text for a backend address (one line, two tab pairs, a trailing space).
    static QByteArray configText(const QString &serverAddress);
    // "/" turned into "\" and one "\" appended.
    static QString agentWorkDir(const QString &path);
    // Writes `text` into a field of `size` bytes: encoded by `codec` (UTF-8 when null), cut so that
    // it fits with its terminating NUL and never ends in part of a character; the rest is zero.
    static void setText(char *field, int size, const QString &text, QTextCodec *codec = nullptr);
    static void fillInitRecord(meetingsdkagent::MeetingAgentInitParam *record, const QString &workDir);
    static void fillLoginRecord(meetingsdkagent::MeetingAgentLoginParam *record, const QString &account,
                                const QString &password);
    static void fillConfRecord(meetingsdkagent::MeetingAgentConfParam *record, const QString &subject, int kind);
    // `array` holds members.size() entries; filled in key order.
    static void fillAttendees(meetingsdkagent::MeetingAgentAttendee *array, const QMap<QString, QString> &members);
    static void fillJoinRecord(meetingsdkagent::MeetingAgentJoinParam *record, const QString &conferenceId,
                               const QString &password, const QString &displayName);

private:
    KvMeetingEngineAPI() = default;
};
