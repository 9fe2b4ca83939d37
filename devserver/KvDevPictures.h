#pragma once

#include <QByteArray>

// Small generated PNG pictures for the seed data, so the demo needs no artwork files.
class KvDevPictures final
{
public:
    // A square avatar: a disc in a colour derived from seed on a light background.
    static QByteArray avatar(int seed, int size = 96);
    // A wide company logo: coloured bars on white.
    static QByteArray logo(int width = 240, int height = 72);
    // Encodes 8-bit RGBA rows as a PNG file.
    static QByteArray png(int width, int height, const QByteArray& rgba);
};
