#include "platform/KvDisplaySetup.h"

void KvDisplaySetup::skipOpenGlIntegration()
{
    // Qt on Windows opens OpenGL only for a window that draws with it.
}
