/*
 * Builds a centred row of label, editor and button between two stretches, each with a fixed style
 * sheet, and forwards the text, font, size and visibility settings to the matching child. A button
 * click is re-emitted as pushButtonClickedSig(). setColors() and setButtonImages() replace the
 * style sheets set at construction.
 */
#include "KvLineEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace {
QFont pixelFont(int pixelSize)
{
    // Every font set through the setters uses kFontFamily at a pixel size.
    QFont font(QString::fromLatin1(KvLineEdit::kFontFamily));
    font.setPixelSize(pixelSize);
    return font;
}
} // namespace

KvLineEdit::KvLineEdit(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_label(new QLabel(this))
    , m_edit(new QLineEdit(this))
    , m_button(new QPushButton(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The outer stretches centre the three children when the row has spare width.
    m_layout->addStretch();
    m_layout->addWidget(m_label, kLabelStretch);
    m_layout->addWidget(m_edit, kEditorStretch);
    m_layout->addWidget(m_button, kButtonStretch);
    m_layout->addStretch();
    m_label->setStyleSheet(QString::fromLatin1(kLabelStyle));
    m_button->setStyleSheet(QString::fromLatin1(kButtonStyle));
    m_edit->setStyleSheet(QString::fromLatin1(kEditorStyle));
    // Typing stops at kMaxLength characters.
    m_edit->setMaxLength(kMaxLength);
    m_edit->setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(QString::fromLatin1(kWidgetStyle));
    connect(m_button, &QPushButton::clicked, this, &KvLineEdit::pushButtonClicked);
}

QString KvLineEdit::text() const
{
    return m_edit->text();
}

void KvLineEdit::setText(const QString &text)
{
    m_edit->setText(text);
}

void KvLineEdit::clear()
{
    m_edit->clear();
}

void KvLineEdit::setPlaceholderText(const QString &text)
{
    m_edit->setPlaceholderText(text);
}

void KvLineEdit::setAlignment(Qt::Alignment alignment)
{
    m_edit->setAlignment(alignment);
}

void KvLineEdit::setReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
}

void KvLineEdit::setFont(int pixelSize)
{
    // Changes only the editor's font; the label and the button have their own setters.
    m_edit->setFont(pixelFont(pixelSize));
}

void KvLineEdit::setMinimumSize(int width, int height)
{
    // Only the editor's minimum changes; the row's own minimum is not set here.
    m_edit->setMinimumSize(width, height);
}

void KvLineEdit::setLabelText(const QString &text)
{
    m_label->setText(text);
}

void KvLineEdit::setLabelAlignment(Qt::Alignment alignment)
{
    m_label->setAlignment(alignment);
}

void KvLineEdit::setLabelFont(int pixelSize)
{
    m_label->setFont(pixelFont(pixelSize));
}

void KvLineEdit::setLabelHidden(bool hidden)
{
    m_label->setHidden(hidden);
}

void KvLineEdit::setButtonText(const QString &text)
{
    m_button->setText(text);
}

QString KvLineEdit::buttonText() const
{
    return m_button->text();
}

void KvLineEdit::setButtonFont(int pixelSize)
{
    m_button->setFont(pixelFont(pixelSize));
}

void KvLineEdit::setButtonTextColor(const QColor &color)
{
    QPalette palette = m_button->palette();
    // The colour is set for all colour groups, so it holds whether the window is active or not.
    palette.setColor(QPalette::All, QPalette::ButtonText, color);
    m_button->setPalette(palette);
}

void KvLineEdit::setButtonStyleSheet(const QString &styleSheet)
{
    m_button->setStyleSheet(styleSheet);
}

void KvLineEdit::setButtonMinimumSize(int width, int height)
{
    m_button->setMinimumSize(width, height);
}

void KvLineEdit::setButtonMaximumSize(int width, int height)
{
    m_button->setMaximumSize(width, height);
}

void KvLineEdit::setButtonHidden(bool hidden)
{
    m_button->setHidden(hidden);
    // All three factors are set again so that hiding and showing can alternate: when hidden, the
    // editor takes kEditorStretchWithoutButton and the button none.
    m_layout->setStretchFactor(m_label, kLabelStretch);
    m_layout->setStretchFactor(m_edit, hidden ? kEditorStretchWithoutButton : kEditorStretch);
    m_layout->setStretchFactor(m_button, hidden ? 0 : kButtonStretch);
}

void KvLineEdit::setButtonImages(const QString &path)
{
    // The normal, hover and pressed images all use the one path.
    setPushButtonStyleSheet(QString::fromLatin1(kButtonObjectName), m_button, path, path, path, QStringLiteral("0"),
                            QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    // A picture keeps its shape: the button is as wide as it is high instead of taking its stretch share
    // of the row (the calendar and the magnifier were drawn twice as wide as high).
    const int side = m_button->sizeHint().height();
    // Example: a button whose size hint is 30 pixels high becomes 30 by 30.
    m_button->setFixedSize(side, side);
}

void KvLineEdit::setColors(const QString &text, const QString &background, const QString &border)
{
    // These replace kEditorStyle and kWidgetStyle; the editor's own sheet makes it transparent and
    // borderless inside the outer widget's coloured, rounded border.
    m_edit->setStyleSheet(QStringLiteral("color: ") + text + QStringLiteral(";background:transparent;border-width:0;border-style:outset"));
    setStyleSheet(QStringLiteral("QWidget{ background-color: ") + background + QStringLiteral("; border:1px solid ") + border
                  + QStringLiteral(";border-top-left-radius:5px; border-top-right-radius:5px; "
                                   "border-bottom-left-radius:5px; border-bottom-right-radius:5px;}"));
}

void KvLineEdit::pushButtonClicked()
{
    emit pushButtonClickedSig();
}

void KvLineEdit::paintEvent(QPaintEvent *event)
{
    // The styled background is painted before the base widget painting.
    paintStyledBackground(this);
    QWidget::paintEvent(event);
}
