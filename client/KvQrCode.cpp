/*
 * Turns text into a QR image through libqrencode: symbol lays out one pixel per module inside a
 * white quiet zone, and picture enlarges that by a whole factor.
 */
#include "KvQrCode.h"

#include <qrencode.h>

#include <algorithm>
#include <memory>

QImage KvQrCode::symbol(const QString &text)
{
    if (text.isEmpty())
        return {};
    const QByteArray local = text.toLocal8Bit();
    // The deleter frees the encoder's result on every return path.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(local.constData(), kMinimumVersion, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
    if (!code)
        return {};
    const int width = code->width;
    // A 25-module symbol becomes 25 + 2·4 = 33 pixels a side.
    const int side = width + 2 * kQuietZoneModules;
    QImage image(side, side, QImage::Format_Indexed8);
    image.setColorCount(2);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    image.fill(0);
    for (int y = 0; y < width; ++y) {
        const unsigned char *row = code->data + y * width;
        for (int x = 0; x < width; ++x) {
            // The lowest bit of a module's byte is its colour.
            if (row[x] & 1)
                image.setPixel(x + kQuietZoneModules, y + kQuietZoneModules, 1);
        }
    }
    return image;
}

QImage KvQrCode::picture(const QString &text, const QSize &bounds)
{
    const QImage modules = symbol(text);
    if (modules.isNull())
        return {};
    // Bounds of 200×150 with a 33-pixel symbol give 150 / 33 = 4 pixels per module, a 132-pixel
    // square; bounds smaller than the symbol still give 1, so the image then exceeds them.
    const int pixelsPerModule = std::max(1, std::min(bounds.width(), bounds.height()) / modules.width());
    const int side = modules.width() * pixelsPerModule;
    return modules.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
