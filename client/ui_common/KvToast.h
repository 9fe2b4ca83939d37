#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;

// A self-destroying message bubble: fades in at seven tenths of the screen height, stays three
// seconds, fades out and deletes itself. Several may be on screen at once.
class KvToast final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvToast)

public:
    // How long each phase lasts, in milliseconds; tests shorten them.
    struct Timing
    {
        int fadeInMs = 1000;
        int shownMs = 3000;
        int fadeOutMs = 1000;
    };
    static void setTiming(const Timing &timing);
    static Timing timing();

    static constexpr int kDesignWidth = 170;
    static constexpr int kHeight = 52;
    static constexpr int kFontPixelSize = 16;
    static constexpr const char *kFontFamily = "microsoft yahei";
    static constexpr const char *kLabelStyleSheet = "background-color: rgba(0,0,0,0.80);\n"
                                                    "border-radius: 26px;\n"
                                                    "color: #FFFFFF;\n"
                                                    "padding-left:25px;\n"
                                                    "padding-right:25px;";

    // Shows text in a new bubble; the bubble owns itself and must not be kept by the caller.
    static void showTip(const QString &text, QWidget *parent = nullptr);

    explicit KvToast(QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fadeOut();

    QGridLayout *m_gridLayout = nullptr;
    QLabel *m_label = nullptr;
};
