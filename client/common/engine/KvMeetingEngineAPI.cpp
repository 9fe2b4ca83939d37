/*
 * Each engine operation zero-fills the agent's parameter record on the stack, writes its texts
 * through setText, calls the matching agent function and returns that immediate result unchanged.
 * setText is where texts become fixed-size char fields, which keeps each record field
 * NUL-terminated and never cut mid-character. Only the work directory uses the codec named by
 * KvLocalEncoding::kCodecName; other fields are UTF-8. Only the conference-with-attendees path
 * allocates, and it frees the attendee array after the call.
 */
#include "engine/KvMeetingEngineAPI.h"

#include "KvLogHandler.h"
#include "engine/KvMeetingAgentCallback.h"
#include "engine/KvMeetingAgentNotify.h"
#include "platform/KvLocalEncoding.h"
#include "state/KvSettings.h"

#include <QDir>
#include <QTextCodec>
#include <QTextEncoder>

#include <cstdlib>
#include <cstring>

using namespace meetingsdkagent;

namespace {

// The toolbar of the engine's meeting window. The tabs and the trailing space are part of the text
// the engine has always been given; keep them byte for byte.
const char kConfigHead[] = "{\"frame\":{\"name\":\"KIRAVO\",\"linkPrefix\":\"";
const char kConfigTail[] =
    "/\",\"confMenu\":{\"toolBar\":{\"button\":["
    "{\"id\":\"invite\",\"showAsAction\":\"ifRoom\",\t\t\"isCustomizedClick\":true},"
    "{\"id\":\"call_other_number\",\"showAsAction\":\"never\"},"
    "{\"id\":\"hands_up\",\t\t\"showAsAction\":\"never\"},"
    "{\"id\":\"change_chairman_auth\",\"showAsAction\":\"never\"},"
    "{\"id\":\"rename\",\t\t\"showAsAction\":\"never\"},"
    "{\"id\":\"lock_conf\",\"showAsAction\":\"never\"},"
    "{\"id\":\"feedback\",\"showAsAction\":\"never\"}"
    "]}}}} ";

// Inside a JSON string a quote or backslash of the address would end the text early.
QByteArray jsonStringBody(const QByteArray &utf8)
{
    QByteArray out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        // A quote or backslash gets a backslash in front, so the address a"b becomes a\"b.
        if (c == '"' || c == '\\')
            out.append('\\');
        if (static_cast<unsigned char>(c) < 0x20) {
            out.append(QByteArray("\\u00") + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0'));
            continue;
        }
        out.append(c);
    }
    return out;
}

} // namespace

KvMeetingEngineAPI *KvMeetingEngineAPI::instance()
{
    static KvMeetingEngineAPI *const api = new KvMeetingEngineAPI;
    return api;
}

int KvMeetingEngineAPI::mediaTypeForKind(int kind)
{
    // Kinds 0 and 2 give media type 1, and every other kind, including 1, gives 0.
    return (kind == 0 || kind == 2) ? 1 : 0;
}

QByteArray KvMeetingEngineAPI::configText(const QString &serverAddress)
{
    return QByteArray(kConfigHead) + jsonStringBody(serverAddress.toUtf8()) + QByteArray(kConfigTail);
}

QString KvMeetingEngineAPI::agentWorkDir(const QString &path)
{
    QString dir = path;
    dir.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return dir + QLatin1Char('\\');
}

void KvMeetingEngineAPI::setText(char *field, int size, const QString &text, QTextCodec *codec)
{
    std::memset(field, 0, static_cast<std::size_t>(size));
    if (size <= 0)
        return;
    // Add whole characters while they fit, so a cut never leaves half a character behind.
    QTextEncoder *encoder = codec ? codec->makeEncoder(QTextCodec::IgnoreHeader) : nullptr;
    int used = 0;
    for (int i = 0; i < text.size();) {
        // A high surrogate with any unit after it is taken as a pair, so a character outside the
        // BMP (two UTF-16 units, four UTF-8 bytes) goes in whole or not at all.
        const int length = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QStringView character = QStringView(text).mid(i, length);
        const QByteArray bytes = encoder ? encoder->fromUnicode(character.toString()) : character.toUtf8();
        // Only size - 1 bytes are usable, which keeps the final NUL. With size 4 and "aéb", a (1
        // byte) and é (2 bytes) fill 3 bytes, and b would make 4, so it is dropped.
        if (used + bytes.size() > size - 1)
            break;
        std::memcpy(field + used, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        used += bytes.size();
        i += length;
    }
    delete encoder;
}

void KvMeetingEngineAPI::fillInitRecord(MeetingAgentInitParam *record, const QString &workDir)
{
    std::memset(record, 0, sizeof *record);
    // The agent is given the two callback singletons, which is how its results and notifications
    // reach their signals; instance() creates each on first use.
    record->notify = KvMeetingAgentNotify::instance();
    record->callback = KvMeetingAgentCallback::instance();
    setText(record->workDir, sizeof record->workDir, agentWorkDir(workDir), QTextCodec::codecForName(KvLocalEncoding::kCodecName));
    setText(record->appName, sizeof record->appName, QLatin1String(kAppName));
}

void KvMeetingEngineAPI::fillLoginRecord(MeetingAgentLoginParam *record, const QString &account, const QString &password)
{
    std::memset(record, 0, sizeof *record);
    record->reserved = 0;
    setText(record->account, sizeof record->account, account);
    setText(record->password, sizeof record->password, password);
}

void KvMeetingEngineAPI::fillConfRecord(MeetingAgentConfParam *record, const QString &subject, int kind)
{
    std::memset(record, 0, sizeof *record);
    setText(record->subject, sizeof record->subject, subject);
    record->mediaType = mediaTypeForKind(kind);
    // flag is set to 1 here whatever flag was passed to createConf or creatMeetingWithMembers.
    record->flag = 1;
}

void KvMeetingEngineAPI::fillAttendees(MeetingAgentAttendee *array, const QMap<QString, QString> &members)
{
    int i = 0;
    // QMap iterates in ascending key order, so entry i holds the i-th smallest SIP number. The
    // array must have room for members.size() entries.
    for (auto it = members.cbegin(); it != members.cend(); ++it, ++i) {
        MeetingAgentAttendee &entry = array[i];
        std::memset(&entry, 0, sizeof entry);
        setText(entry.displayName, sizeof entry.displayName, it.value());
        setText(entry.sipNumber, sizeof entry.sipNumber, it.key());
    }
}

void KvMeetingEngineAPI::fillJoinRecord(MeetingAgentJoinParam *record, const QString &conferenceId,
                                        const QString &password, const QString &displayName)
{
    std::memset(record, 0, sizeof *record);
    setText(record->confId, sizeof record->confId, conferenceId);
    setText(record->password, sizeof record->password, password);
    setText(record->displayName, sizeof record->displayName, displayName);
}

int KvMeetingEngineAPI::init()
{
    MeetingAgentInitParam record;
    // The work folder is the process's current directory at the time of the call.
    fillInitRecord(&record, QDir::currentPath());
    return Init(&record);
}

int KvMeetingEngineAPI::config()
{
    const QByteArray text = configText(KvSettings::instance().serverAddress);
    // The pointer is valid only while text lives, that is until this function returns.
    return Config(text.constData());
}

int KvMeetingEngineAPI::login(const QString &account, const QString &password)
{
    MeetingAgentLoginParam record;
    fillLoginRecord(&record, account, password);
    return Login(&record);
}

int KvMeetingEngineAPI::logout()
{
    return Logout();
}

int KvMeetingEngineAPI::exit()
{
    return Exit();
}

int KvMeetingEngineAPI::createConf(const QString &subject, int kind, int flag)
{
    Q_UNUSED(flag)
    MeetingAgentConfParam record;
    fillConfRecord(&record, subject, kind);
    return CreateConf(&record);
}

int KvMeetingEngineAPI::creatMeetingWithMembers(const QString &subject, int kind, const QMap<QString, QString> &members,
                                                int flag)
{
    Q_UNUSED(flag)
    QString accountList;
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        accountList += it.key() + QLatin1Char(',') + it.value();
    // Members are logged as number,name with no separator between members, so {100:A, 200:B} logs
    // 100,A200,B.
    KV_TRACE("common\\KvMeetingEngineAPI", "KvMeetingEngineAPI::creatMeetingWithMembers")
        << "meetingSubject=" << subject << "strAccountInfoList=" << accountList;

    MeetingAgentConfParam record;
    fillConfRecord(&record, subject, kind);
    // An empty map falls back to createConf, which builds its own record, so no zero-length
    // attendee array is passed.
    if (members.isEmpty())
        return createConf(subject, kind, 1);

    auto *array = static_cast<MeetingAgentAttendee *>(
        std::calloc(static_cast<std::size_t>(members.size()), sizeof(MeetingAgentAttendee)));
    // If allocation fails, the agent is not called and kResultCommonFailed is returned.
    if (!array)
        return kResultCommonFailed;
    fillAttendees(array, members);
    const int result = CreateConfWithAttendee(&record, array, members.size());
    // The attendee array is freed as soon as CreateConfWithAttendee returns.
    std::free(array);
    return result;
}

int KvMeetingEngineAPI::joinConfById(const QString &conferenceId, const QString &password, const QString &displayName)
{
    MeetingAgentJoinParam record;
    fillJoinRecord(&record, conferenceId, password, displayName);
    return JoinConfById(&record);
}

int KvMeetingEngineAPI::renameSelf(const QString &displayName)
{
    // Unlike the record fields, the name is passed as a whole UTF-8 string with no length cut, and
    // name keeps those bytes alive for the call.
    const QByteArray name = displayName.toUtf8();
    return RenameSelf(name.constData());
}
