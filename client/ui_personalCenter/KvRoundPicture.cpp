/*
 * Builds round pictures. make() scales an image file to a size and clips it to an ellipse, and
 * show() puts the result on a label at the label's current size. showCached() picks a path from
 * the name or the picture cache before calling show().
 */
#include "KvRoundPicture.h"

#include "caches/KvLogoManagerment.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

QPixmap KvRoundPicture::make(const QString &path, const QSize &size)
{
    const QImage image(path);
    if (image.isNull() || size.isEmpty())
        return QPixmap();
    QPixmap round(size);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath ellipse;
    // The ellipse fills the whole rectangle, so a non-square size such as 120x80 gives an oval,
    // not a circle.
    ellipse.addEllipse(QRectF(QPointF(0, 0), QSizeF(size)));
    painter.setClipPath(ellipse);
    painter.drawImage(QRect(QPoint(0, 0), size), image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return round;
}

void KvRoundPicture::show(QLabel *label, const QString &path)
{
    const QPixmap round = make(path, label->size());
    if (!round.isNull())
        label->setPixmap(round);
}

void KvRoundPicture::showCached(QLabel *label, const QString &name, const QString &defaultPicture)
{
    if (name.isEmpty()) {
        show(label, defaultPicture);
        return;
    }
    KvLogoManagerment *cache = KvLogoManagerment::instance();
    if (cache->image(name, [label](const QString &path) { show(label, path); }, label))
        show(label, cache->localPath(name));
}
