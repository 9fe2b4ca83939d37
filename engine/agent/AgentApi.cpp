// The nine exported functions: copy the caller's records into Qt values at once (the caller may reuse
// them as soon as we return) and hand them to the agent thread.

#include "AgentCore.h"
#include "AgentHost.h"
#include "FixedText.h"
#include "meeting_sdk_agent.h"

#include <QTextCodec>

#include <atomic>
#include <cstring>

using namespace meetingsdkagent;
using meetingagent::AgentCore;
using meetingagent::AgentHost;

namespace {

// Set by the first Init with both interfaces: before it nothing could be answered.
std::atomic<bool> g_hasCallbacks{false};

// The field is a fixed-size array that need not end in NUL. Its length is the offset of the first
// NUL, or the whole array when it has none. For example, a 260-byte field holding "abcd" followed
// by a NUL decodes 4 bytes. When Qt has no GB18030 codec, the bytes are decoded as local 8-bit
// text.
QString gb18030Field(const char *field, std::size_t size)
{
    const void *nul = std::memchr(field, '\0', size);
    const int length = static_cast<int>(nul ? static_cast<const char *>(nul) - field : static_cast<std::ptrdiff_t>(size));
    if (QTextCodec *codec = QTextCodec::codecForName("GB18030"))
        return codec->toUnicode(field, length);
    return QString::fromLocal8Bit(field, length);
}

// Until an Init with both interfaces has run, every export fails here without queuing anything.
// After that it only queues the work and reports success, so the outcome of the work itself never
// reaches the caller through this return value.
template <typename Work>
int post(Work work)
{
    if (!g_hasCallbacks.load())
        return kResultCommonFailed;
    AgentHost::instance().post(std::move(work));
    return kResultSuccess;
}

} // namespace

extern "C" {

int Init(const MeetingAgentInitParam *param)
{
    // A bad Init is answered directly and not queued, since without both interfaces nothing could
    // be reported later.
    if (!param || !param->notify || !param->callback)
        return kResultParamError;
    MeetingAgentNotify *notify = param->notify;
    MeetingAgentCallback *callback = param->callback;
    const QString workDir = gb18030Field(param->workDir, sizeof param->workDir);
    // The app name is read as Latin-1, and strnlen bounds it by the array size in case it has no
    // NUL.
    const QString appName = QString::fromLatin1(param->appName, static_cast<int>(strnlen(param->appName, sizeof param->appName)));
    // This flag must be set before post, or post would refuse this very Init.
    g_hasCallbacks.store(true);
    return post([=](AgentCore &core) { core.init(notify, callback, workDir, appName); });
}

int Config(const char *configJson)
{
    // A null pointer becomes an empty array, so config still runs on the agent thread.
    const QByteArray json = configJson ? QByteArray(configJson) : QByteArray();
    return post([json](AgentCore &core) { core.config(json); });
}

int Login(const MeetingAgentLoginParam *param)
{
    // A null record is still queued as a rejectCall carrying the function's name and a number, so
    // the refusal is handled on the agent thread. The call itself returns success once Init has
    // run.
    if (!param)
        return post([](AgentCore &core) { core.rejectCall(QStringLiteral("Login"), 5); });
    const QString account = enginelink::fieldText(param->account, sizeof param->account);
    const QString password = enginelink::fieldText(param->password, sizeof param->password);
    return post([account, password](AgentCore &core) { core.login(account, password); });
}

int Logout(void)
{
    return post([](AgentCore &core) { core.logout(); });
}

int CreateConf(const MeetingAgentConfParam *param)
{
    if (!param)
        return post([](AgentCore &core) { core.rejectCall(QStringLiteral("CreateConf"), 10); });
    const QString subject = enginelink::fieldText(param->subject, sizeof param->subject);
    const int mediaType = param->mediaType;
    return post([subject, mediaType](AgentCore &core) { core.createConf(subject, mediaType, {}, false); });
}

int CreateConfWithAttendee(const MeetingAgentConfParam *param, const MeetingAgentAttendee *attendees, int count)
{
    // The attendees pointer must cover count records, since all of them are read now; a count of
    // zero or less is refused like a null pointer.
    if (!param || !attendees || count <= 0)
        return post([](AgentCore &core) { core.rejectCall(QStringLiteral("CreateConfWithAttendee"), 11); });
    QString subject;
    int mediaType = 0;
    QVector<AgentCore::Attendee> list;
    {
        subject = enginelink::fieldText(param->subject, sizeof param->subject);
        mediaType = param->mediaType;
        list.reserve(count);
        for (int i = 0; i < count; ++i) {
            list.append({enginelink::fieldText(attendees[i].displayName, sizeof attendees[i].displayName),
                         enginelink::fieldText(attendees[i].sipNumber, sizeof attendees[i].sipNumber)});
        }
    }
    // Unlike CreateConf, which passes an empty list and false, this passes the copied list and
    // true.
    return post([subject, mediaType, list](AgentCore &core) { core.createConf(subject, mediaType, list, true); });
}

int JoinConfById(const MeetingAgentJoinParam *param)
{
    if (!param)
        return post([](AgentCore &core) { core.rejectCall(QStringLiteral("JoinConfById"), 12); });
    const QString confId = enginelink::fieldText(param->confId, sizeof param->confId);
    const QString password = enginelink::fieldText(param->password, sizeof param->password);
    const QString displayName = enginelink::fieldText(param->displayName, sizeof param->displayName);
    return post([=](AgentCore &core) { core.joinConf(confId, password, displayName); });
}

int RenameSelf(const char *displayName)
{
    if (!displayName)
        return post([](AgentCore &core) { core.rejectCall(QStringLiteral("RenameSelf"), 19); });
    // This name is read as UTF-8, unlike the record fields, which are decoded by fieldText.
    const QString name = QString::fromUtf8(displayName);
    return post([name](AgentCore &core) { core.renameSelf(name); });
}

int Exit(void)
{
    return post([](AgentCore &core) { core.exitAgent(); });
}

} // extern "C"
