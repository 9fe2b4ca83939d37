#include "KvUpgradeConfig.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

QString KvUpgradeConfig::caFile(const QString &directory)
{
    QFile file(QDir(directory).filePath(QLatin1String(kConfigFileName)));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray text = file.readAll();
    text.replace('\r', QByteArray()).replace('\n', QByteArray());
    const int lastBrace = text.lastIndexOf('}');
    if (lastBrace > 0)
        text.truncate(lastBrace + 1);
    const QString value = QJsonDocument::fromJson(text).object().value(QLatin1String(kCaFileKey)).toString();
    if (value.isEmpty())
        return QString();
    return QDir(directory).absoluteFilePath(value);
}
