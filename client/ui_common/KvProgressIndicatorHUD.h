#pragma once

#include <QFrame>
#include <QPointer>

class KvProgressIndicator;
class QGridLayout;
class QLabel;

// The application's one busy overlay: a spinner above a line of text ("Loading...",
// "Joining the meeting..."). Screens only show and hide it; it lives until the application ends.
class KvProgressIndicatorHUD final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvProgressIndicatorHUD)

public:
    static constexpr int kDesignSize = 180;
    static constexpr int kSpinnerSize = 120;
    static constexpr int kFontPixelSize = 24;
    // Designed air around the spinner and the text, and between them.
    static constexpr int kMargin = 16;
    static constexpr const char *kFontFamily = "Microsoft YaHei";
    static constexpr const char *kInitialStyleSheet =
        "QFrame#KvProgressIndicatorHUD{\nborder:1px solid transparet;\nborder-radius:30;\n}";
    static constexpr const char *kShownStyleSheet =
        "QFrame#KvProgressIndicatorHUD{color: white;background-color: rgba(0, 0, 0, 0.5);"
        "opacity:0.5;border-radius:10px;}";

    // The single overlay, created on first use; anchor (null allowed) replaces the previous one.
    static KvProgressIndicatorHUD *instance(QWidget *anchor = nullptr);

    // Shows text and remembers tag. With an anchor and bottomOffset > 0 the overlay is moved so that
    // its top sits bottomOffset above the anchor's bottom edge; otherwise it keeps its last place.
    void showHUD(const QString &text, const QString &tag = QString(), int bottomOffset = 0);
    void hideHUD();
    bool isShown() const;
    QString tag() const { return m_tag; }
    QWidget *anchor() const { return m_anchor; }

    KvProgressIndicator *indicator() const { return m_indicator; }
    QLabel *label() const { return m_label; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    KvProgressIndicatorHUD();
    // At least the designed square, and large enough for the spinner above the whole text.
    QSize boxSize() const;

    QGridLayout *m_gridLayout = nullptr;
    KvProgressIndicator *m_indicator = nullptr;
    QLabel *m_label = nullptr;
    QPointer<QWidget> m_anchor;
    QString m_tag;
};
