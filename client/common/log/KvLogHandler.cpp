#include "KvLogHandler.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QTextCodec>

#include <cerrno>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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
    // The wall clock read once per second: lines of the same second share the local time's texts,
    // so most lines skip the time-zone conversion and the date formatting.
    qint64 cachedSecond = -1;
    QString cachedStamp;
    QString cachedDate;
    // Whether the last codec used writes ASCII as ASCII, so ASCII lines need no conversion.
    QTextCodec *checkedCodec = nullptr;
    bool checkedCodecKeepsAscii = false;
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

// The time stamp of a line and the date of its file.
struct Stamp
{
    QString time;
    QString date;
};

Stamp stampOf(const QDateTime &when)
{
    return {when.toString(QLatin1String(kTimeFormat)), when.date().toString(QLatin1String(kDateFormat))};
}

Stamp now(HandlerState &s)
{
    if (s.clock)
        return stampOf(s.clock());
    const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
    if (second != s.cachedSecond) {
        const Stamp stamp = stampOf(QDateTime::fromSecsSinceEpoch(second));
        s.cachedSecond = second;
        s.cachedStamp = stamp.time;
        s.cachedDate = stamp.date;
    }
    return {s.cachedStamp, s.cachedDate};
}

bool keepsAscii(HandlerState &s, QTextCodec *codec)
{
    if (codec != s.checkedCodec) {
        QByteArray ascii;
        for (int c = 1; c < 0x80; ++c)
            ascii.append(char(c));
        s.checkedCodec = codec;
        s.checkedCodecKeepsAscii = codec->fromUnicode(QString::fromLatin1(ascii)) == ascii;
    }
    return s.checkedCodecKeepsAscii;
}

bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return false;
    }
    return true;
}

QByteArray encode(HandlerState &s, const QString &text)
{
    QTextCodec *codec = s.codec ? s.codec : QTextCodec::codecForLocale();
    if (keepsAscii(s, codec) && isAscii(text))
        return text.toLatin1();
    return codec->fromUnicode(text);
}

// Appends bytes to the file, creating it owner-only when missing; the directory is never created.
// One open, write and close: no existence check, no seek.
void appendToFile(const QString &path, const QByteArray &bytes)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // Owner only before the first line: the log tells what the user did and with whom.
        fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
        if (fd >= 0)
            ::fchmod(fd, S_IRUSR | S_IWUSR); // whatever the umask took away
    }
    if (fd < 0)
        return;
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        data += written;
        left -= written;
    }
    ::close(fd);
#else
    QFile file(path);
    const bool created = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // Owner only before the first line: the log tells what the user did and with whom.
    if (created)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes);
    file.close();
#endif
}

QString pathFor(const QString &pattern, const QString &date)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + pattern.arg(date);
}

QString lineFor(QtMsgType type, const QMessageLogContext &context, const QString &text, const QString &stamp)
{
    const QString format = lineFormat(type);
    if (format.isEmpty())
        return format;
    // One pass over all placeholders, so a '%' in the file name or the text is never taken as one.
    return format.arg(stamp, QString::fromUtf8(context.file), QString::number(context.line),
                      QString::fromUtf8(context.function), text);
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
    return lineFor(type, context, text, stampOf(when).time);
}

QString KvLogHandler::filePathFor(const QDateTime &when)
{
    HandlerState &s = state();
    QMutexLocker lock(&s.mutex);
    return pathFor(s.fileNamePattern, stampOf(when).date);
}

void KvLogHandler::handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    HandlerState &s = state();
    s.mutex.lock();
    const Stamp when = now(s);
    const QString line = lineFor(type, context, text, when.time);
    if (type == QtFatalMsg)
        std::abort(); // nothing is written for a fatal message, and the lock is never released

    // The file is created (owner only) even for an empty line, as an open for appending would.
    appendToFile(pathFor(s.fileNamePattern, when.date), line.isEmpty() ? QByteArray() : encode(s, line + QLatin1String(kLineEnd)));
    s.mutex.unlock();
}
