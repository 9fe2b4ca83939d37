// Records per second through the client's message handler (open, append, close per record, in the
// day log's GB18030) against a plain C loop that formats the same line and opens, appends and closes
// the same file with POSIX calls. Blocks of records alternate between the two; medians of the blocks.
#include "KvLogHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCodec>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
constexpr int kRecords = 20000;
constexpr int kRounds = 7;
constexpr double kGoal = 0.7;
// A typical diagnostic of the client, as its trace macro builds it.
constexpr char kFile[] = "/work/client/common/config/KvSysConfig.cpp";
constexpr char kFunction[] = "static void KvSysConfig::loadSystemConfig()";
constexpr int kLine = 149;
const char *const kText = "\r\n\r\n\r\n \"common\\\\KvSysConfig\" 149 \"KvSysConfig::loadSystemConfig\" \"**\" "
                          "\"{ \\\"serverAddr\\\": \\\"https://127.0.0.1:8443\\\" }\" \"**\"";

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The same work in plain C: the date picks the file, the line carries the time stamp.
double plainLoop(const char *directory)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRecords; ++i) {
        const time_t now = time(nullptr);
        struct tm local;
        localtime_r(&now, &local);
        char path[4096];
        char date[16];
        strftime(date, sizeof date, "%Y%m%d", &local);
        snprintf(path, sizeof path, "%s/%s.txt", directory, date);
        char stamp[32];
        strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
        char line[1024];
        const int length = snprintf(line, sizeof line, "%s %s %d %s [Debug] %s \n\r\n", stamp, kFile, kLine,
                                    kFunction, kText);
        const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            if (write(fd, line, length) != length)
                std::perror("write");
            close(fd);
        }
    }
    return kRecords * 1e9 / std::max<qint64>(1, timer.nsecsElapsed());
}

double handlerLoop()
{
    const QMessageLogContext context(kFile, kLine, kFunction, "default");
    const QString text = QString::fromUtf8(kText);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRecords; ++i)
        qt_message_output(QtDebugMsg, context, text);
    return kRecords * 1e9 / std::max<qint64>(1, timer.nsecsElapsed());
}
} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("KIRAVO"));
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(directory);
    KvLogHandler::install();
    KvLogHandler::setFileCodec(QTextCodec::codecForName(KvLogHandler::kDayLogCodecName));
    const QByteArray directoryBytes = QFile::encodeName(directory);

    std::vector<double> plain, handler;
    for (int round = 0; round < kRounds; ++round) {
        QDir(directory).removeRecursively();
        QDir().mkpath(directory);
        plain.push_back(plainLoop(directoryBytes.constData()));
        QDir(directory).removeRecursively();
        QDir().mkpath(directory);
        handler.push_back(handlerLoop());
    }
    qInstallMessageHandler(nullptr);
    const double ratio = median(handler) / median(plain);
    std::printf("| %-34s | %6d | %9.1f | %-26s | %9.1f | %6.2f | >= %-4.1f %s |\n", "log handler, records per second",
                kRecords, median(handler), "plain C open/append/close", median(plain), ratio, kGoal,
                ratio >= kGoal ? "met" : "MISSED");
    return 0;
}
