/*
 * Builds small PNG files in memory without an image library: avatar and logo paint 8-bit RGBA
 * pixels into a byte array with setPixel, and png wraps those rows into a PNG stream. png prefixes
 * each row with a filter byte, compresses the rows with qCompress, and emits the signature
 * followed by IHDR, IDAT and IEND chunks. Each chunk carries a big-endian length and a CRC-32
 * computed over its type and data.
 */
#include "KvDevPictures.h"

#include <QtEndian>

namespace {

// The CRC-32 that PNG chunks carry, driven by a 256-entry table that is filled on the first call
// and reused afterwards.
quint32 crc32(const QByteArray& data)
{
    static quint32 table[256];
    static bool ready = false;
    if (!ready) {
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    quint32 c = 0xffffffffu;
    for (char ch : data)
        c = table[(c ^ static_cast<quint8>(ch)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void appendBe32(QByteArray& out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

// Chunk layout: the data length (the type is not counted), then the type and data, then the CRC of
// the type and data together.
void chunk(QByteArray& out, const char* type, const QByteArray& data)
{
    appendBe32(out, static_cast<quint32>(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    out.append(body);
    appendBe32(out, crc32(body));
}

// Writes one opaque pixel at byte offset (y * width + x) * 4, with red taken from bits 16–23 of
// rgb, green from 8–15 and blue from 0–7.
void setPixel(QByteArray& rgba, int width, int x, int y, quint32 rgb)
{
    char* p = rgba.data() + (y * width + x) * 4;
    p[0] = static_cast<char>((rgb >> 16) & 0xff);
    p[1] = static_cast<char>((rgb >> 8) & 0xff);
    p[2] = static_cast<char>(rgb & 0xff);
    p[3] = static_cast<char>(0xff);
}

const quint32 kPalette[] = {0x2f80ed, 0x27ae60, 0xeb5757, 0xf2994a, 0x9b51e0, 0x219653, 0x56ccf2, 0xbb6bd9};

} // namespace

QByteArray KvDevPictures::png(int width, int height, const QByteArray& rgba)
{
    QByteArray raw;
    // Each row takes width * 4 pixel bytes plus its one filter byte.
    raw.reserve(height * (width * 4 + 1));
    for (int y = 0; y < height; ++y) {
        raw.append('\0'); // filter: none
        raw.append(rgba.mid(y * width * 4, width * 4));
    }
    QByteArray header;
    appendBe32(header, static_cast<quint32>(width));
    appendBe32(header, static_cast<quint32>(height));
    // Bit depth 8 and RGBA colour, matching the rows; compression, filter and interlace fields are
    // all 0.
    header.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    chunk(out, "IHDR", header);
    // qCompress gives a zlib stream behind a four-byte length prefix.
    chunk(out, "IDAT", qCompress(raw, 9).mid(4));
    chunk(out, "IEND", QByteArray());
    return out;
}

QByteArray KvDevPictures::avatar(int seed, int size)
{
    QByteArray rgba(size * size * 4, '\0');
    // The cast to unsigned keeps a negative seed from giving a negative index; the palette holds 8
    // colours, so seed 10 picks entry 2.
    const quint32 colour = kPalette[static_cast<unsigned>(seed) % (sizeof kPalette / sizeof *kPalette)];
    // For size 96, r is 40.32 and the centre c is 47.5; the head is centred higher, at y = 38,
    // with a radius near 15.3.
    const double r = size * 0.42, c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double dx = x - c, dy = y - c;
            const bool disc = dx * dx + dy * dy <= r * r;
            // A lighter head on the disc tells the pictures apart from plain dots.
            const double hx = x - c, hy = y - c * 0.8;
            const bool head = hx * hx + hy * hy <= (r * 0.38) * (r * 0.38);
            setPixel(rgba, size, x, y, head ? 0xffffff : disc ? colour : 0xeef2f7);
        }
    }
    return png(size, size, rgba);
}

QByteArray KvDevPictures::logo(int width, int height)
{
    QByteArray rgba(width * height * 4, '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With the default 240×72, each slot is 30 pixels wide and bar x/30 is coloured where
            // x % 30 < 24, for rows 15 to 57.
            const int bar = x / (width / 8);
            const bool inBar = y > height / 5 && y < height - height / 5 && (x % (width / 8)) < width / 10;
            setPixel(rgba, width, x, y, inBar ? kPalette[bar % 8] : 0xffffff);
        }
    }
    return png(width, height, rgba);
}
