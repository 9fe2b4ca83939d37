#pragma once

#include <QCoreApplication>

class QFrame;
class QLabel;
class QLayout;
class QPushButton;
class QWidget;
class KvSVGLabel;

// The chrome the personal and help centres share: logo, line, title and exit button, the dark
// page's style and the fonts of everything on it.
class KvPersonalCenterChrome final
{
    Q_DECLARE_TR_FUNCTIONS(KvPersonalCenterChrome)

public:
    static constexpr const char *kLogo = ":/images/logo.svg";
    static constexpr const char *kExitPicture = ":/images/close.svg";
    static constexpr const char *kBackground = ":/images/frame_bk1.png";
    static constexpr const char *kExitText = QT_TR_NOOP("Close");
    static constexpr const char *kFontFamily = "Microsoft YaHei";
    static constexpr int kLogoWidth = 214;
    static constexpr int kLogoHeight = 65;
    static constexpr int kExitBuiltSize = 28;
    static constexpr int kExitSize = 30;
    static constexpr int kTabFontPixels = 30;
    static constexpr int kTextFontPixels = 24;
    static constexpr int kRichTextFontPixels = 24;

    static KvSVGLabel *makeLogo(QWidget *parent);
    static QFrame *makeLine(QWidget *parent);
    static QLabel *makeTitle(QWidget *parent);
    static QPushButton *makeExitButton(QWidget *parent);
    // Designed air around the page; the top leaves room for the main window's title bar, which
    // lies over the top of every page.
    static constexpr int kPageMargin = 40;
    static void setPageMargins(QLayout *layout);
    // The frame's background picture, as the frame's own style-sheet rule.
    static void setBackground(QWidget *frame);
    // Keeps the exit button at its scaled size (every resize).
    static void fitExitButton(QPushButton *exitButton);
    // Appends the dark page's rule set to frame's style sheet, makes every line edit and rich-text box
    // read-only and gives every descendant its font by type.
    static void applyStyle(QWidget *frame);
};
