/*
 * A composite input widget: a line editor with an optional label before it and an optional button
 * after it, styled through the KvStyleSheet mix-in. The setters cover the editor's text,
 * placeholder, alignment, font and read-only state, and give the label and the button their own
 * text, font, size and visibility. A click reaches the owner through pushButtonClickedSig().
 * editor(), label() and button() expose the three parts for tuning that the setters do not cover.
 */
#pragma once

#include "KvStyleSheet.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// An input field with an optional label before it and an optional button after it, for example the
// verification-code field with its "Get Verification Code." button. Holds no logic: the owner sets it
// up and listens to pushButtonClickedSig().
class KvLineEdit final : public QWidget, public KvStyleSheet
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvLineEdit)

public:
    // kEditorStretchWithoutButton equals kEditorStretch plus kButtonStretch (500 + 60 = 560), so
    // the sum with a button and the sum without one are both 696 (136 + 500 + 60, or 136 + 560).
    static constexpr int kLabelStretch = 136;
    static constexpr int kEditorStretch = 500;
    static constexpr int kButtonStretch = 60;
    static constexpr int kEditorStretchWithoutButton = 560;
    static constexpr int kMaxLength = 20;
    static constexpr const char *kFontFamily = "Microsoft YaHei";
    static constexpr const char *kButtonObjectName = "m_pPushButton";
    // Bare declarations with no selector. kWidgetStyle is a light grey at 10% opacity.
    static constexpr const char *kLabelStyle = "color: white;background:transparent;";
    static constexpr const char *kButtonStyle = "background:transparent;";
    static constexpr const char *kEditorStyle = "color: white;background:transparent;border-width:0;border-style:outset";
    static constexpr const char *kWidgetStyle = "background-color: rgba(221,221,221,0.1);";

    explicit KvLineEdit(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void clear();
    void setPlaceholderText(const QString &text);
    void setAlignment(Qt::Alignment alignment);
    void setReadOnly(bool readOnly);
    // Declaring setFont(int) hides QWidget::setFont(const QFont &) for calls made through a
    // KvLineEdit, so passing a QFont there does not compile. A call through a QWidget pointer
    // still reaches the base version, since neither is virtual.
    void setFont(int pixelSize);
    // This hides QWidget's setMinimumSize overloads in the same way: setMinimumSize(QSize) needs a
    // QWidget pointer or qualification, and calls through a QWidget pointer bypass this version.
    void setMinimumSize(int width, int height);

    void setLabelText(const QString &text);
    void setLabelAlignment(Qt::Alignment alignment);
    void setLabelFont(int pixelSize);
    void setLabelHidden(bool hidden);

    void setButtonText(const QString &text);
    QString buttonText() const;
    void setButtonFont(int pixelSize);
    void setButtonTextColor(const QColor &color);
    void setButtonStyleSheet(const QString &styleSheet);
    void setButtonMinimumSize(int width, int height);
    void setButtonMaximumSize(int width, int height);
    void setButtonHidden(bool hidden);
    // The button drawn with this image in all three states.
    void setButtonImages(const QString &path);
    void setColors(const QString &text, const QString &background, const QString &border);

    // These return the widget's own parts, so changes made through them are not tracked by the
    // setters above.
    QLineEdit *editor() const { return m_edit; }
    QLabel *label() const { return m_label; }
    QPushButton *button() const { return m_button; }

signals:
    void pushButtonClickedSig();

public slots:
    void pushButtonClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_layout;
    QLabel *m_label;
    QLineEdit *m_edit;
    QPushButton *m_button;
};
