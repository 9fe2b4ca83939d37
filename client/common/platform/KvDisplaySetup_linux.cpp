/*
 * Changes only the process environment, so it has to run before the application object is made.
 */
#include "platform/KvDisplaySetup.h"

#include <QByteArray>
#include <QtGlobal>

void KvDisplaySetup::skipOpenGlIntegration()
{
    // A value the user set, even an empty one, is left in place.
    if (!qEnvironmentVariableIsSet(kGlIntegrationVariable))
        qputenv(kGlIntegrationVariable, QByteArrayLiteral("none"));
}
