#include "KvLogHandler.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QTextCodec>
#include <QTextStream>

#include <cstdlib>

namespace {

constexpr char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";
constexpr char kDateFormat[] = "yyyyMMdd";
constexpr char kLineEnd[] = "\r\n";

struct HandlerState
{
    QMutex mutex;
    QString fileNamePattern = QString::fromLatin1(KvLogHandler::kClientFilePattern);
    KvLogHandler::Clock clock;
    QTextCodec *codec = nullptr;
};

// Created on first use and deliberately never destroyed: messages may still arrive from other
// threads while static objects are torn down at exit.
HandlerState &state()
{
    static HandlerState *s = new HandlerState;
    return *s;
}

QString lineFormat(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("%1 %2 %3 %4 [Debug] %5 \n");
    case QtInfoMsg:
        return QStringLiteral("%1 %2 %3 %4 [Info]: %5 \n");
    case QtWarningMsg:
        return QStringLiteral("%1 %2 %3 %4 [Warning]: %5 \n");
    case QtCriticalMsg:
        return QStringLiteral("%1 %2 %3 %4 [Critical]: %5 \n");
    case QtFatalMsg:
        return QStringLiteral("%1 %2 %3 %4 [Fatal]: %5 \n");
    }
    return QString();
}

QDateTime now(const HandlerState &s)
{
    return s.clock ? s.clock() : QDateTime::currentDateTime();
}

QString pathFor(const QString &pattern, const QDateTime &when)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
        + pattern.arg(when.date().toString(QLatin1String(kDateFormat)));
}

} // namespace

void KvLogHandler::install(const QString &fileNamePattern)
{
    HandlerState &s = state();
    {
        QMutexLocker lock(&s.mutex);
        s.fileNamePattern = fileNamePattern;
    }
    qInstallMessageHandler(&KvLogHandler::handleMessage);
}

void KvLogHandler::setClock(Clock clock)
{
    HandlerState &s = state();
    QMutexLocker lock(&s.mutex);
    s.clock = std::move(clock);
}

void KvLogHandler::setFileCodec(QTextCodec *codec)
{
    HandlerState &s = state();
    QMutexLocker lock(&s.mutex);
    s.codec = codec;
}

QTextCodec *KvLogHandler::fileCodec()
{
    HandlerState &s = state();
    QMutexLocker lock(&s.mutex);
    return s.codec ? s.codec : QTextCodec::codecForLocale();
}

QString KvLogHandler::formatLine(QtMsgType type, const QMessageLogContext &context, const QString &text,
                                 const QDateTime &when)
{
    const QString format = lineFormat(type);
    if (format.isEmpty())
        return format;
    // One pass over all placeholders, so a '%' in the file name or the text is never taken as one.
    return format.arg(when.toString(QLatin1String(kTimeFormat)), QString::fromUtf8(context.file),
                      QString::number(context.line), QString::fromUtf8(context.function), text);
}

QString KvLogHandler::filePathFor(const QDateTime &when)
{
    HandlerState &s = state();
    QMutexLocker lock(&s.mutex);
    return pathFor(s.fileNamePattern, when);
}

void KvLogHandler::handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    HandlerState &s = state();
    s.mutex.lock();
    const QDateTime when = now(s);
    const QString line = formatLine(type, context, text, when);
    if (type == QtFatalMsg)
        std::abort(); // nothing is written for a fatal message, and the lock is never released

    QFile file(pathFor(s.fileNamePattern, when));
    const bool created = !file.exists();
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // Owner only before the first line: the log tells what the user did and with whom.
        if (created)
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!line.isEmpty()) {
            QTextStream out(&file);
            out.setCodec(s.codec ? s.codec : QTextCodec::codecForLocale());
            out << line << kLineEnd;
            out.flush();
        }
        file.close();
    }
    s.mutex.unlock();
}
