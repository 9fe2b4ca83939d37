#include "KvMainWindow.h"

#include "KvNavigationState.h"

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include <cmath>

KvMainWindow::KvMainWindow(QWidget *parent)
    : KvDialogBase(parent)
{
    setObjectName(QStringLiteral("KvMainWindow"));
    setWindowTitle(QStringLiteral("KIRAVO"));
    setWindowIcon(QIcon(QStringLiteral(":/images/icon.png")));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setTitleBarButtonsVisible(true, true, false, false, false);

    const QScreen *screen = QGuiApplication::primaryScreen();
    const double scale = screen ? double(screen->geometry().width()) / kDesignWidth : 1.0;
    if (scale <= 1.0) {
        KvNavigationState::instance().startMaximized = false;
        resize(int(std::lround(kNormalWidth * scale)), int(std::lround(kNormalHeight * scale)));
    } else {
        resize(kDesignWidth, 1080);
    }
}

KvMainWindow::~KvMainWindow() = default;
