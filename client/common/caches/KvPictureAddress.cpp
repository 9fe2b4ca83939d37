/*
 * Turns a picture name from an answer into the address it is fetched from.
 */
#include "caches/KvPictureAddress.h"

#include "state/KvSettings.h"

QString KvPictureAddress::resolve(const QString &name)
{
    if (name.isEmpty())
        return {};
    if (name.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)
        || name.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        return name;
    QString relative = name;
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    return KvSettings::instance().downloadAddress + QLatin1Char('/') + relative;
}
