// kiravo.cfg and kiravo.data reading: the input is written as both files, then read the way the client
// does at start (settings, the web bridge's values, the remembered token) and when it rewrites a value.
#include "KvFuzzSupport.h"

#include "config/KvSysConfig.h"
#include "state/KvProcessState.h"
#include "state/KvSettings.h"
#include "web/KvWebBridgeOptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

namespace {

void writeFile(const QString &path, const uint8_t *data, size_t size)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char *>(data), qint64(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    KvFuzz::ensureApplication();
    // One private folder for the run: the working directory holds kiravo.cfg, the configuration
    // folder below it kiravo.data.
    static QTemporaryDir folder;
    static const bool entered = [] {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
        return QDir::setCurrent(folder.path());
    }();
    KvFuzz::require(entered, "the working folder is entered", folder.path());
    KvProcessState::resetForTests();

    writeFile(QDir::current().filePath(QLatin1String(KvSysConfig::kConfigFileName)), data, size);
    KvSysConfig::loadSystemConfig();
    const KvWebBridgeOptions options = KvWebBridgeOptions::fromConfig(
        KvSettings::instance().serverAddress, KvSysConfig::webOrigins(), KvSysConfig::webPort());
    options.allowsOrigin(QStringLiteral("https://pages.example"));
    options.allowsOrigin(QStringLiteral("null"));

    KvSysConfig::ensureUserDataDirectory();
    writeFile(KvSysConfig::userDataPath(), data, size);
    KvSysConfig::loadUserToken();
    QVariant value;
    KvSysConfig::readUserData(QStringLiteral("loginAcount"), value);
    value.toString();
    // A rewrite keeps what it can of the file and must read back.
    if (KvSysConfig::writeUserData(QStringLiteral("loginAcount"), QStringLiteral("fuzz"), {QStringLiteral("loginPassword")})) {
        QVariant back;
        KvFuzz::require(KvSysConfig::readUserData(QStringLiteral("loginAcount"), back)
                            && back.toString() == QLatin1String("fuzz"),
                        "a value written to kiravo.data reads back", KvFuzz::text(data, size));
    }
    return 0;
}
