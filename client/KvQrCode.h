#pragma once

#include <QImage>
#include <QString>

// QR codes a phone camera reads reliably: dark modules on white, a quiet zone of four modules, drawn
// square at a whole number of pixels per module (libqrencode: minimum version 2, level L, 8-bit).
class KvQrCode final
{
    Q_DISABLE_COPY_MOVE(KvQrCode)

public:
    static constexpr int kQuietZoneModules = 4;
    static constexpr int kMinimumVersion = 2;

    // The symbol of the text's local 8-bit form, one pixel per module with its quiet zone; a null
    // image for an empty text or one that cannot be encoded.
    static QImage symbol(const QString &text);
    // The symbol scaled up as far as it fits in a square of the smaller side of bounds; at least one
    // pixel per module.
    static QImage picture(const QString &text, const QSize &bounds);
};
