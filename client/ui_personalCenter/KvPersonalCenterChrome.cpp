/*
 * Builds the pieces the personal and help centres share and styles a finished frame. The make
 * functions create logo, line, title and exit button as children of the given parent, each with
 * the object name that the rule set and the layouts refer to; setPageMargins and fitExitButton
 * size them for the screen. applyStyle reaches widgets through findChildren, so it only touches
 * widgets that already exist and must run after the pages are built.
 */
#include "KvPersonalCenterChrome.h"

#include "KvSVGLabel.h"
#include "KvScreen.h"
#include "KvTitleBar.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace {
// A dark page: light text, transparent labels, the info block a light veil, its fields borderless.
constexpr const char *kRuleSet =
    "QWidget{color:#FFFFFF;font-family:\"Microsoft YaHei\";}"
    "QLabel{color:#c9c9c9;background-color:transparent;}"
    "QLabel#titleLabel{color:#FFFFFF;}"
    "QFrame#frame{background-color:rgba(221,221,221,0.1);}"
    "QFrame#frame QLineEdit,QFrame#frame QTextEdit{border:none;background-color:transparent;color:#c9c9c9;"
    "min-height:40px;}"
    "KvPersonalInfoPage QFrame#frame QLineEdit{border:none;border-bottom:1px solid #D2D2D2;}"
    "QPushButton#retryButton{color:#FFFFFF;background-color:#4B7CDF;border:none;border-radius:4px;"
    "padding:6px 24px;}";

// The pixel size follows the screen scale, floored at 1 so a small scale never gives the zero or
// negative size that setPixelSize does not accept.
QFont fontOf(int designedPixels)
{
    QFont font(QString::fromLatin1(KvPersonalCenterChrome::kFontFamily));
    font.setPixelSize(qMax(1, scaled(designedPixels)));
    return font;
}

// Gives every descendant of type T, at any depth, one shared font; a later call that matches the
// same widget replaces it.
template <typename T>
void setFonts(QWidget *frame, int designedPixels)
{
    const QFont font = fontOf(designedPixels);
    for (T *widget : frame->findChildren<T *>())
        widget->setFont(font);
}
} // namespace

KvSVGLabel *KvPersonalCenterChrome::makeLogo(QWidget *parent)
{
    auto *logo = new KvSVGLabel(parent);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setSvg(QString::fromLatin1(kLogo));
    logo->setFixedSize(scaledSize(kLogoWidth, kLogoHeight));
    return logo;
}

QFrame *KvPersonalCenterChrome::makeLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("QFrame#line{color:#555E62;}"));
    return line;
}

QLabel *KvPersonalCenterChrome::makeTitle(QWidget *parent)
{
    auto *title = new QLabel(parent);
    title->setObjectName(QStringLiteral("titleLabel"));
    return title;
}

QPushButton *KvPersonalCenterChrome::makeExitButton(QWidget *parent)
{
    auto *exit = new QPushButton(parent);
    exit->setObjectName(QStringLiteral("exitBtn"));
    // The border image slices 5 pixels from each edge of the picture, so the corners keep their
    // shape when the button is stretched.
    exit->setStyleSheet(QStringLiteral("QPushButton#exitBtn{border-image:url(%1) 5 5 5 5;border-width:5px;}")
                            .arg(QLatin1String(kExitPicture)));
    // The button keeps 28 pixels until the first resize, when fitExitButton replaces that with the
    // scaled 30.
    exit->setFixedSize(kExitBuiltSize, kExitBuiltSize);
    exit->setCursor(Qt::PointingHandCursor);
    exit->setToolTip(tr(kExitText));
    exit->setAccessibleName(tr(kExitText));
    return exit;
}

void KvPersonalCenterChrome::setPageMargins(QLayout *layout)
{
    const int margin = scaled(kPageMargin);
    layout->setContentsMargins(margin, scaled(KvTitleBar::kHeight), margin, margin);
}

void KvPersonalCenterChrome::setBackground(QWidget *frame)
{
    // The rule selects the frame by its object name, so it reaches neither children nor other
    // frames. It replaces the frame's whole sheet, which is why applyStyle appends to it rather
    // than setting it.
    frame->setStyleSheet(QStringLiteral("QFrame#%1{border-image:url(%2);}")
                             .arg(frame->objectName(), QLatin1String(kBackground)));
}

void KvPersonalCenterChrome::fitExitButton(QPushButton *exitButton)
{
    exitButton->setFixedSize(scaledSize(kExitSize, kExitSize));
}

void KvPersonalCenterChrome::applyStyle(QWidget *frame)
{
    // Appending keeps the background rule from setBackground in force.
    frame->setStyleSheet(frame->styleSheet() + QLatin1String(kRuleSet));
    for (QLineEdit *edit : frame->findChildren<QLineEdit *>())
        edit->setReadOnly(true);
    for (QTextEdit *box : frame->findChildren<QTextEdit *>()) {
        box->setReadOnly(true);
        // The rich-text font is given here, before the generic font passes further down, which set
        // QTextEdit fonts again.
        box->setFont(fontOf(kRichTextFontPixels));
    }
    setFonts<QRadioButton>(frame, kTabFontPixels);
    setFonts<QLabel>(frame, kTextFontPixels);
    setFonts<QLineEdit>(frame, kTextFontPixels);
    setFonts<QTextEdit>(frame, kTextFontPixels);
}
