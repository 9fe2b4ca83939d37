// The upgrader's check of an entry name in a package. An entry it lets through must land inside the
// unpack directory, whichever separator the name uses.
#include "KvFuzzSupport.h"

#include "KvPackageUnpacker.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    KvFuzz::ensureApplication();
    const QString name = KvFuzz::text(data, size);
    KvFuzz::require(!KvPackageUnpacker::entryProblem(name, true).isEmpty(), "a link entry is refused", name);
    if (!KvPackageUnpacker::entryProblem(name, false).isEmpty())
        return 0;
    const QString base = QStringLiteral("/unpack/here");
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString landing = QDir::cleanPath(base + QLatin1Char('/') + relative);
    KvFuzz::require(landing == base || landing.startsWith(base + QLatin1Char('/')),
                    "an accepted entry lands inside the unpack directory", name);
    return 0;
}
