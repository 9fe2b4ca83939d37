/*
 * Draws the title bar's personal button as a round user picture beside a one-line, elided name.
 * setDisplayName cleans the name before measuring it, and setIconPath clips the picture to a
 * circle at the icon size in force when it is called.
 */
#include "KvPersonalToolButtoncustom.h"

#include "KvScreen.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

KvPersonalToolButtoncustom::KvPersonalToolButtoncustom(QWidget *parent)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("KvPersonalToolButtoncustom"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPixelSize(std::max(1, scaled(kFontPixelSize)));
    setFont(font);
    setStyleSheet(QStringLiteral("QToolButton{color:white;border:none;background:transparent;}"));
    setIconSize(scaledSize(kIconSize, kIconSize));
}

void KvPersonalToolButtoncustom::setDisplayName(const QString &name)
{
    QString oneLine = name;
    // Each control character, line separator or paragraph separator becomes a space in place, so
    // "a\nb" shows as "a b" on one line.
    for (QChar &c : oneLine) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    // The stored name is the cleaned but unelided one; only the shown text is cut.
    m_displayName = oneLine;
    ensurePolished(); // the style sheet may change the font the width is measured in
    setText(fontMetrics().elidedText(oneLine, Qt::ElideRight, std::max(1, scaled(kMaxTextWidth))));
    setToolTip(oneLine);
}

void KvPersonalToolButtoncustom::setIconPath(const QString &path)
{
    const QPixmap picture(path);
    if (picture.isNull())
        return;
    m_iconPath = path;
    // Shown round, as every user picture of the client.
    const QSize size = iconSize();
    // The picture is stretched to fill this square before clipping, so a non-square picture loses
    // its aspect ratio, and a later icon size change does not redraw it.
    QPixmap round(size);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(QRectF(QPointF(0, 0), size));
    painter.setClipPath(clip);
    painter.drawPixmap(QRect(QPoint(0, 0), size), picture);
    setIcon(QIcon(round));
}
