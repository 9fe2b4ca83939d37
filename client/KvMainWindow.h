#pragma once

#include "KvDialogBase.h"

// The client's one top-level window: frameless, sized for the screen. On screens no wider than
// 1920 pixels it opens at 1400x900 (scaled) instead of maximized.
class KvMainWindow : public KvDialogBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvMainWindow)

public:
    static constexpr int kDesignWidth = 1920;
    static constexpr int kNormalWidth = 1400;
    static constexpr int kNormalHeight = 900;

    explicit KvMainWindow(QWidget *parent = nullptr);
    ~KvMainWindow() override;
};
