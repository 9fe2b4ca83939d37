/*
 * Reads the two upgrade settings from kiravo.cfg in a given directory. Both accessors reparse the
 * file through readConfig, and each failure to read or parse comes out as an empty object.
 */
#include "KvUpgradeConfig.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QJsonObject readConfig(const QString &directory)
{
    QFile file(QDir(directory).filePath(QLatin1String(KvUpgradeConfig::kConfigFileName)));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    QByteArray text = file.readAll();
    // Line ends are removed before parsing and anything after the last "}" is cut. The cut is
    // skipped only when no "}" exists or it is the first byte.
    text.replace('\r', QByteArray()).replace('\n', QByteArray());
    const int lastBrace = text.lastIndexOf('}');
    if (lastBrace > 0)
        text.truncate(lastBrace + 1);
    return QJsonDocument::fromJson(text).object();
}
} // namespace

QString KvUpgradeConfig::caFile(const QString &directory)
{
    const QString value = readConfig(directory).value(QLatin1String(kCaFileKey)).toString();
    if (value.isEmpty())
        return QString();
    // An absolute value comes back unchanged; a relative "certs/ca.pem" becomes that directory's
    // certs/ca.pem.
    return QDir(directory).absoluteFilePath(value);
}

QJsonValue KvUpgradeConfig::upgradeKey(const QString &directory)
{
    return readConfig(directory).value(QLatin1String(kUpgradeKeyKey));
}
