#pragma once

#include <QDateTime>
#include <QDebug>
#include <QString>
#include <QtGlobal>

#include <functional>

class QTextCodec;

// The client's diagnostic convention: a debug message of the items "\r\n\r\n\r\n", the source path
// without extension, the line, the qualified function name, then the payload, e.g.
//   KV_TRACE("common\\KvSysConfig", "KvSysConfig::loadSystemConfig") << "**" << path << "**";
#define KV_TRACE(source, function) qDebug() << "\r\n\r\n\r\n" << source << __LINE__ << function

// The process-wide message handler: every qDebug/qInfo/qWarning/qCritical becomes one line appended
// to a per-day file in the per-user configuration directory (QStandardPaths::AppConfigLocation,
// evaluated per message, so it follows the application name of the program that installs it).
//
// Line layout, byte for byte (then "\r\n" is appended):
//   debug     "<yyyy-MM-dd hh:mm:ss> <file> <line> <function> [Debug] <text> \n"
//   info      "... [Info]: <text> \n"     warning "... [Warning]: <text> \n"
//   critical  "... [Critical]: <text> \n"
// Without a recorded context the file and function are empty and the line is 0.
// A fatal message aborts the process at once and writes nothing.
//
// The file is opened, appended and closed for every message, under one mutex, so the log is complete
// up to a crash and lines from different threads never interleave. Text is written in the file
// encoding (setFileCodec; the local 8-bit encoding until one is set, GB18030 once the configuration
// has been loaded). The handler never creates the directory;
// a missing directory or unwritable file silently drops the line.
class KvLogHandler final
{
    Q_DISABLE_COPY_MOVE(KvLogHandler)

public:
    // Pattern of the file name appended to the directory; %1 is the local date "yyyyMMdd".
    // The client uses the default "/%1.txt", the upgrader "/upgrade_%1.txt".
    static constexpr const char *kClientFilePattern = "/%1.txt";
    static constexpr const char *kUpgraderFilePattern = "/upgrade_%1.txt";
    // The encoding the client's day log is in once its configuration is loaded. The upgrader loads
    // no configuration and sets it itself, so its log beside the client's reads the same.
    static constexpr const char *kDayLogCodecName = "GB18030";

    using Clock = std::function<QDateTime()>;

    // Installs the handler for the whole process with the given file-name pattern.
    static void install(const QString &fileNamePattern = QString::fromLatin1(kClientFilePattern));
    // Replaces the source of "now" (date of the file and time stamp of the line); an empty
    // function restores the local wall clock. For tests.
    static void setClock(Clock clock);
    // The encoding of the log's text; nullptr writes in the local 8-bit encoding.
    static void setFileCodec(QTextCodec *codec);
    static QTextCodec *fileCodec();

    // The line (without the trailing "\r\n") for one message at the given time; empty for an unknown type.
    static QString formatLine(QtMsgType type, const QMessageLogContext &context, const QString &text,
                              const QDateTime &when);
    // Full path of the day's log file for the given time.
    static QString filePathFor(const QDateTime &when);

    // The handler itself (standard Qt signature).
    static void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &text);

private:
    KvLogHandler() = default;
};
