#include "platform/KvProcessUtil.h"

namespace {
constexpr char kExeSuffix[] = ".exe";
}

QString executableBaseName(const QString &name)
{
    // "Engine.EXE" has 10 characters and loses its last 4, giving "Engine"; a bare "exe" has no
    // dot and is kept.
    if (name.endsWith(QLatin1String(kExeSuffix), Qt::CaseInsensitive))
        return name.left(name.size() - int(sizeof(kExeSuffix) - 1));
    return name;
}
