/*
 * Builds Qt style-sheet text by concatenation and installs it through apply(), which sets the
 * object name the rule selects. apply() calls setStyleSheet only when the text differs from the
 * current sheet. The two border-image setters share borderImageBody(); the background setter
 * writes a background-and-margin rule. wordButtonRule() returns text for the caller to append, and
 * paintStyledBackground() draws the style's widget primitive so a custom widget shows its rule.
 */
#include "KvStyleSheet.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

namespace {
// "url(I) T R B L; border-width: Tpx Rpx Bpx Lpx;}" - the tail shared by the border-image rules.
QString borderImageBody(const QString &image, const QString &top, const QString &right, const QString &bottom,
                        const QString &left)
{
    // Example: image ":/a.png" and slices 4, 4, 4, 4 give "{border-image: url(:/a.png) 4 4 4 4;
    // border-width: 4px 4px 4px 4px;}". The slice values double as the border widths.
    return QStringLiteral("{border-image: url(") + image + QStringLiteral(") ") + top + QLatin1Char(' ') + right
        + QLatin1Char(' ') + bottom + QLatin1Char(' ') + left + QStringLiteral("; border-width: ") + top
        + QStringLiteral("px ") + right + QStringLiteral("px ") + bottom + QStringLiteral("px ") + left
        + QStringLiteral("px;}");
}

void apply(QWidget *widget, const QString &name, const QString &sheet)
{
    // The name is set on every call, even when the sheet is unchanged, because the rule selects by
    // it.
    widget->setObjectName(name);
    // Setting a style sheet, even the one it already has, polishes the widget and everything it holds
    // anew; that polish lays the application's minimum button sizes over the fixed sizes pages gave
    // their buttons (the home page's tiles came back squashed after every visit to a meeting page).
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}
} // namespace

void KvStyleSheet::setPushButtonStyleSheet(const QString &name, QPushButton *button, const QString &normalImage,
                                           const QString &hoverImage, const QString &pressedImage,
                                           const QString &top, const QString &right, const QString &bottom,
                                           const QString &left)
{
    // A null button is ignored, as is a null widget in the other two setters.
    if (!button)
        return;
    // One selector repeated three times: plain, :hover and :pressed, each with its own image.
    const QString selector = QStringLiteral("QPushButton#") + name;
    apply(button, name,
          selector + borderImageBody(normalImage, top, right, bottom, left) + selector + QStringLiteral(":hover")
              + borderImageBody(hoverImage, top, right, bottom, left) + selector + QStringLiteral(":pressed")
              + borderImageBody(pressedImage, top, right, bottom, left));
}

void KvStyleSheet::setBackgroundStyleSheet(const QString &typeName, QWidget *widget, const QString &name,
                                           const QString &background, const QString &top, const QString &right,
                                           const QString &bottom, const QString &left)
{
    if (!widget)
        return;
    // Example: typeName "QFrame", name "bar", background "red" and margins 1, 2, 3, 4 give
    // "QFrame#bar{background: red; margin:1px 2px 3px 4px;}".
    apply(widget, name,
          typeName + QLatin1Char('#') + name + QStringLiteral("{background: ") + background + QStringLiteral("; ")
              + QStringLiteral("margin:") + top + QStringLiteral("px ") + right + QStringLiteral("px ") + bottom
              + QStringLiteral("px ") + left + QStringLiteral("px;}"));
}

void KvStyleSheet::setBorderImageStyleSheet(const QString &typeName, QWidget *widget, const QString &name,
                                            const QString &image, const QString &top, const QString &right,
                                            const QString &bottom, const QString &left)
{
    if (!widget)
        return;
    apply(widget, name, typeName + QLatin1Char('#') + name + borderImageBody(image, top, right, bottom, left));
}

void KvStyleSheet::paintStyledBackground(QWidget *widget)
{
    QStyleOption option;
    // initFrom copies the widget's state, palette and rect into the option.
    option.initFrom(widget);
    QPainter painter(widget);
    // A plain QWidget subclass draws no style-sheet background unless it paints this primitive
    // itself.
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}

QString KvStyleSheet::wordButtonRule(const QString &objectName, bool chosen, QSize size, const WordButtonLook &look)
{
    // QString::arg fills every copy of its marker, so %6 sets both min- and max-width and %7 both
    // heights. Example: size 200x40 with leftPadding 20 gives width 180px and height 40px. %4 is
    // empty unless bold.
    QString rule = QStringLiteral("QPushButton#%1{text-align:left;padding:0 0 0 %2px;font-family:\"Microsoft YaHei\";"
                                  "font-size:%3px;%4color:%5;min-width:%6px;max-width:%6px;"
                                  "min-height:%7px;max-height:%7px;}")
                       .arg(objectName)
                       .arg(look.leftPadding)
                       .arg(look.fontPixelSize)
                       .arg(look.bold ? QStringLiteral("font-weight:bold;") : QString())
                       .arg(chosen ? QStringLiteral("rgba(255,255,255,1)") : QStringLiteral("rgba(255,255,255,0.55)"))
                       .arg(size.width() - look.leftPadding) // widths in a sheet leave the padding out
                       .arg(size.height());
    // The hover rule is appended after the main one, and it brings the word to full white when the
    // pointer is over it or the button is pressed.
    if (look.lightOnHover)
        rule += QStringLiteral("QPushButton#%1:hover,QPushButton#%1:pressed{color:rgba(255,255,255,1);}").arg(objectName);
    return rule;
}
