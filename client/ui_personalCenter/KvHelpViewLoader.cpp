/*
 * Finds the help module by folder, name and platform suffix, and hands out its factory through one
 * loader kept for the whole run. A folder set through setModuleDirectory replaces the program's
 * folder in every path built afterwards.
 */
#include "KvHelpViewLoader.h"

#include "KvHelpViewFactory.h"

#include <QPluginLoader>

namespace {
// A function-local static, so the override exists before its first use.
QString &directoryOverride()
{
    static QString directory;
    return directory;
}

#ifdef Q_OS_WIN
constexpr const char *kModuleSuffix = ".dll";
#else
constexpr const char *kModuleSuffix = ".so";
#endif
} // namespace

QString KvHelpViewLoader::moduleDirectory()
{
    return directoryOverride().isEmpty() ? QCoreApplication::applicationDirPath() : directoryOverride();
}

void KvHelpViewLoader::setModuleDirectory(const QString &directory)
{
    directoryOverride() = directory;
}

QString KvHelpViewLoader::modulePath()
{
    return moduleDirectory() + QLatin1Char('/') + QLatin1String(kModuleName) + QLatin1String(kModuleSuffix);
}

KvHelpViewFactory *KvHelpViewLoader::factory(QString *errorString)
{
    // Kept loaded for the rest of the run: the views it made live as long as the help page.
    static QPluginLoader *loader = nullptr;
    // The loader is created once; if the folder has changed since, it is pointed at the new path
    // before instance() is asked.
    if (!loader)
        loader = new QPluginLoader(modulePath());
    else if (loader->fileName() != modulePath())
        loader->setFileName(modulePath());
    QObject *instance = loader->instance();
    auto *factory = qobject_cast<KvHelpViewFactory *>(instance);
    // A module that loads but whose root object is not a KvHelpViewFactory gets a message of its
    // own; any other failure passes on the loader's error.
    if (!factory && errorString)
        *errorString = instance ? QStringLiteral("%1 offers no help view").arg(modulePath()) : loader->errorString();
    return factory;
}
