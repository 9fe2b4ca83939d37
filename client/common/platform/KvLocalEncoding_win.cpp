#include "platform/KvLocalEncoding.h"

#include <QTextCodec>

void KvLocalEncoding::apply()
{
    // File names go through the wide-character calls on Windows; only 8-bit text is affected.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName(kCodecName));
}
