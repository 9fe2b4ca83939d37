#include "KvFuzzSupport.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

void silent(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // A fatal message still ends the run, so it counts as the crash it is.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "fatal: %s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

void KvFuzz::ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "kvfuzz";
    static char *argv[] = {name, nullptr};
    qInstallMessageHandler(silent);
    // Never destroyed: libFuzzer leaves through exit(), and the objects made on first use
    // (KvProcessWide) are destroyed with the application object only.
    new QCoreApplication(argc, argv);
}

QString KvFuzz::text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
}

void KvFuzz::require(bool holds, const char *what, const QString &input)
{
    if (holds)
        return;
    std::fprintf(stderr, "invariant broken: %s\ninput: %s\n", what, qPrintable(input));
    std::abort();
}
