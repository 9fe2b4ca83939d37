/*
 * Only the log file's codec changes here; Qt's locale codec stays untouched.
 */
#include "platform/KvLocalEncoding.h"

#include "KvLogHandler.h"

#include <QTextCodec>

void KvLocalEncoding::apply()
{
    KvLogHandler::setFileCodec(QTextCodec::codecForName(kCodecName));
}
