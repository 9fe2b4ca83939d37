#include "config/KvSysConfig.h"

#include "config/KvConfigLocation.h"
#include "platform/KvLocalEncoding.h"

#include "KvLogHandler.h"
#include "state/KvSession.h"
#include "state/KvSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextCodec>
#include <QUrl>

namespace {

constexpr char kSource[] = "common\\KvSysConfig";
constexpr QFileDevice::Permissions kOwnerOnlyDirectory =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

qint64 s_fileSizeLimit = KvSysConfig::kDefaultFileSizeLimit;
// The web bridge's optional values, as kiravo.cfg has them; the bridge interprets them.
QJsonValue s_webOrigins;
QJsonValue s_webPort;

// The whole file, or nothing when it is missing, unreadable, not a regular file or too large.
// Checked before opening: opening a FIFO would block until a writer comes, and a device such as
// /dev/zero never ends.
QByteArray readFileBytes(const QString &path)
{
    const QFileInfo info(path); // follows links
    if (!info.exists())
        return QByteArray();
    if (!info.isFile()) {
        KV_TRACE(kSource, "KvSysConfig::readFileBytes") << "**not a regular file, ignored:" << path << "**";
        return QByteArray();
    }
    if (info.size() > s_fileSizeLimit) {
        KV_TRACE(kSource, "KvSysConfig::readFileBytes")
            << "**larger than" << s_fileSizeLimit << "bytes, ignored:" << path << info.size() << "**";
        return QByteArray();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // The file may have grown since it was measured: never more than the limit.
    const QByteArray bytes = file.read(s_fileSizeLimit + 1);
    if (bytes.size() > s_fileSizeLimit) {
        KV_TRACE(kSource, "KvSysConfig::readFileBytes") << "**grew past the limit, ignored:" << path << "**";
        return QByteArray();
    }
    return bytes;
}

// Line breaks removed and anything after the last closing brace dropped (editors and transfers
// leave carriage returns and trailing bytes behind).
QString normalise(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    const int brace = text.lastIndexOf(QLatin1Char('}'));
    if (brace > 0)
        text.truncate(brace + 1);
    return text;
}

QJsonObject parseObject(const QString &text)
{
    if (text.isEmpty())
        return QJsonObject();
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// A non-empty string value replaces the setting; anything else leaves it.
void applyString(const QJsonObject &object, const char *key, QString &setting)
{
    const QString value = object.value(QLatin1String(key)).toString();
    if (!value.isEmpty())
        setting = value;
}

// Like applyString, for addresses the token or the pictures travel to: only an https URL counts.
void applyHttpsUrl(const QJsonObject &object, const char *key, QString &setting)
{
    const QString value = object.value(QLatin1String(key)).toString();
    if (value.isEmpty())
        return;
    if (!KvSysConfig::isHttpsUrl(value)) {
        qWarning().noquote() << QStringLiteral("kiravo.cfg: \"%1\" is not an https URL, ignored: %2").arg(QLatin1String(key), value);
        return;
    }
    setting = value;
}

} // namespace

QString KvSysConfig::userDataDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString KvSysConfig::userDataPath()
{
    return userDataDirectory() + QLatin1Char('/') + QLatin1String(kUserDataFileName);
}

bool KvSysConfig::ensureUserDataDirectory()
{
    const QString directory = userDataDirectory();
    if (!QDir().mkpath(directory))
        return false;
    // The token, the logs and the pictures of colleagues live here: no other local user reads them.
    if (QFile::permissions(directory) != kOwnerOnlyDirectory && !QFile::setPermissions(directory, kOwnerOnlyDirectory))
        KV_TRACE(kSource, "KvSysConfig::ensureUserDataDirectory") << "**cannot make private:" << directory << "**";
    return true;
}

bool KvSysConfig::isHttpsUrl(const QString &text)
{
    // Tolerant, like every request: package addresses come with spaces and "&" unescaped.
    const QUrl url(text, QUrl::TolerantMode);
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && !url.host().isEmpty();
}

void KvSysConfig::setFileSizeLimit(qint64 bytes)
{
    s_fileSizeLimit = bytes > 0 ? bytes : kDefaultFileSizeLimit;
}

qint64 KvSysConfig::fileSizeLimit()
{
    return s_fileSizeLimit;
}

void KvSysConfig::loadSystemConfig()
{
    KvLocalEncoding::apply();
    s_webOrigins = QJsonValue();
    s_webPort = QJsonValue();

    // Without a file anywhere, the working directory's place is the one named in the log.
    const QString found = KvConfigLocation::locate();
    const QString path = found.isEmpty() ? KvConfigLocation::candidates().constFirst() : found;
    KV_TRACE(kSource, "KvSysConfig::loadSystemConfig") << "**" << path << "**";
    const QByteArray bytes = readFileBytes(path);
    if (bytes.isEmpty()) {
        KV_TRACE(kSource, "KvSysConfig::loadSystemConfig") << "**kiravo.cfg no content**";
        return;
    }
    const QString text = normalise(bytes);
    KV_TRACE(kSource, "KvSysConfig::loadSystemConfig") << "**" << text << "**";
    if (text.isEmpty())
        return;

    const QJsonObject object = parseObject(text);
    KvSettings &settings = KvSettings::instance();
    applyHttpsUrl(object, "serverAddr", settings.serverAddress);
    applyHttpsUrl(object, "downloadAddr", settings.downloadAddress);
    applyString(object, "ostype", settings.osType);
    applyString(object, "recovery", settings.recoveryMode);
    QString caFile;
    applyString(object, "caFile", caFile);
    if (!caFile.isEmpty())
        settings.caFile = QDir::cleanPath(QFileInfo(path).absoluteDir().absoluteFilePath(caFile));
    s_webOrigins = object.value(QLatin1String(kWebOriginsKey));
    s_webPort = object.value(QLatin1String(kWebPortKey));
}

QJsonValue KvSysConfig::webOrigins()
{
    return s_webOrigins;
}

QJsonValue KvSysConfig::webPort()
{
    return s_webPort;
}

void KvSysConfig::loadUserToken()
{
    const QString text = normalise(readFileBytes(userDataPath()));
    const QString token = parseObject(text).value(QLatin1String("userToken")).toString();
    if (!token.isEmpty())
        KvSession::instance().adoptToken(token);
}

bool KvSysConfig::readUserData(const QString &key, QVariant &value)
{
    const QString text = normalise(readFileBytes(userDataPath()));
    if (text.isEmpty())
        return false;
    value = parseObject(text).value(key).toVariant();
    return true;
}

bool KvSysConfig::writeUserData(const QString &key, const QString &value, const QStringList &dropKeys)
{
    const QString path = userDataPath();
    QJsonObject object = parseObject(normalise(readFileBytes(path)));
    for (const QString &dropped : dropKeys)
        object.remove(dropped);
    object.insert(key, value);

    // A new machine has no configuration directory yet; without it the value would be lost.
    if (!ensureUserDataDirectory()) {
        KV_TRACE(kSource, "KvSysConfig::writeUserData") << "**cannot create" << userDataDirectory() << "**";
        return false;
    }
    // Written beside the old file and renamed over it: a failed write keeps the previous values.
    // Unbuffered, so a short write shows in write()'s result: QSaveFile::commit() does not notice a
    // buffer flush that fell short and would rename a truncated file over the good one.
    QSaveFile file(path);
    // Owner only before the first byte: it holds the token (and the password).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !file.setPermissions(kOwnerOnlyFile)) {
        KV_TRACE(kSource, "KvSysConfig::writeUserData") << "**" << file.errorString() << "**";
        return false;
    }
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Indented);
    if (file.write(json) != json.size()) {
        file.cancelWriting();
        KV_TRACE(kSource, "KvSysConfig::writeUserData") << "**cannot write" << path << "**";
        return false;
    }
    if (!file.commit()) {
        KV_TRACE(kSource, "KvSysConfig::writeUserData") << "**cannot replace" << path << file.errorString() << "**";
        return false;
    }
    return true;
}
