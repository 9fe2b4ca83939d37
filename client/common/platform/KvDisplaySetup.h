#pragma once

// Display settings a program of the client makes before its application object. The client and the
// upgrader paint their windows with Qt's raster engine only (the help centre's web view composes in
// software), so the X server's OpenGL integration is not loaded: with Mesa it cost some 35 ms and
// 50 MiB before the first window. On Windows Qt loads OpenGL only when something draws with it, and
// nothing is to be done.
namespace KvDisplaySetup {
// Read by Qt's X11 platform plugin when the application object is made.
constexpr const char *kGlIntegrationVariable = "QT_XCB_GL_INTEGRATION";

// Sets kGlIntegrationVariable to "none" on X11, unless the user has set it.
void skipOpenGlIntegration();
} // namespace KvDisplaySetup
