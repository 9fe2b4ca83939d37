#pragma once

// What a screen test reads of the feedback on screen: the toasts shown (then closed, so the next
// case starts without any) and the busy overlay's text.
#include "KvProgressIndicatorHUD.h"
#include "KvToast.h"

#include <QApplication>
#include <QLabel>
#include <QStringList>

inline QStringList takeToasts()
{
    QStringList texts;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *toast = qobject_cast<KvToast *>(widget)) {
            if (toast->isVisible())
                texts << toast->label()->text();
            toast->hide();
            toast->deleteLater();
        }
    }
    return texts;
}

// Empty while the overlay is hidden.
inline QString busyText()
{
    KvProgressIndicatorHUD *hud = KvProgressIndicatorHUD::instance();
    return hud->isShown() ? hud->label()->text() : QString();
}
