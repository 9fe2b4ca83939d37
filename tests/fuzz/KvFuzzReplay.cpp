// Replays a fuzz target's seed corpus once, for builds without libFuzzer: a crash once found and kept
// as a seed stays a failing test until its bug is fixed. Reads the files named on the command line,
// or every file of the folder KV_FUZZ_CORPUS names.
#include "KvFuzzSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QStringList files;
    for (int i = 1; i < argc; ++i)
        files << QString::fromLocal8Bit(argv[i]);
    if (files.isEmpty()) {
        const QDir corpus(qEnvironmentVariable("KV_FUZZ_CORPUS"));
        for (const QFileInfo &file : corpus.entryInfoList(QDir::Files, QDir::Name))
            files << file.filePath();
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "no seeds found (KV_FUZZ_CORPUS=%s)\n", qPrintable(qEnvironmentVariable("KV_FUZZ_CORPUS")));
        return 1;
    }
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        std::printf("%s\n", qPrintable(QFileInfo(path).fileName()));
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    }
    std::printf("%lld seeds replayed\n", static_cast<long long>(files.size()));
    return 0;
}
