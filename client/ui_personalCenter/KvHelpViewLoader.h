#pragma once

#include <QCoreApplication>
#include <QString>

class KvHelpViewFactory;

// Loads the help module (the web view, and QtWebEngine with it) from the program's folder the first
// time the help centre needs it; a client that never opens the help centre never maps QtWebEngine.
class KvHelpViewLoader final
{
    Q_DECLARE_TR_FUNCTIONS(KvHelpViewLoader)

public:
    // The module's file name without the platform's suffix.
    static constexpr const char *kModuleName = "kvhelpview";
    static constexpr const char *kUnavailableText =
        QT_TR_NOOP("The help centre cannot be shown: its module or QtWebEngine is missing.");

    // The module's factory, loaded on the first call; null when the module or QtWebEngine is missing,
    // with the reason (for the log) in errorString.
    static KvHelpViewFactory *factory(QString *errorString = nullptr);
    // The folder the module is looked for in; the program's folder unless set (tests).
    static QString moduleDirectory();
    static void setModuleDirectory(const QString &directory);
    // The module's full path.
    static QString modulePath();
};
