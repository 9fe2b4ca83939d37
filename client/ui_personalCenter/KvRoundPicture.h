#pragma once

#include <QPixmap>
#include <QString>

class QLabel;

// Pictures of people and companies are drawn round: the file scaled to the label, clipped to the
// inscribed ellipse on a transparent ground.
class KvRoundPicture final
{
public:
    static QPixmap make(const QString &path, const QSize &size);
    // Sets the round picture of path as label's pixmap; an unreadable file leaves the label as it is.
    static void show(QLabel *label, const QString &path);
    // The default picture when name is empty, else the picture cache's file for name: at once when
    // it is there, otherwise when its download has finished (the label must still exist).
    static void showCached(QLabel *label, const QString &name, const QString &defaultPicture);
};
