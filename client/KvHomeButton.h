#pragma once

#include <QPushButton>
#include <QSvgRenderer>

// A big button of the home page: its picture (an SVG tile without words) drawn at the button's own
// size, so it stays crisp on every screen, and the button's text, translatable like any other, in
// the tile's lower part. The picture is drawn afresh on each paint (a few simple shapes) rather
// than kept as a pixmap of the tile, which held 400 KiB per tile.
class KvHomeButton final : public QPushButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvHomeButton)

public:
    // The tile's text band, in the picture's 320-unit design.
    static constexpr int kDesignSide = 320;
    static constexpr int kTextTop = 222;
    static constexpr int kTextBottom = 300;
    static constexpr int kTextMargin = 20;
    static constexpr int kFontPixelSize = 30;
    static constexpr const char *kFontFamily = "Microsoft YaHei";

    KvHomeButton(const QString &picture, QWidget *parent = nullptr);

    QString picture() const { return m_picture; }
    // The rectangle the text is drawn into, for the current size.
    QRect textRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_picture;
    QSvgRenderer m_renderer; // the parsed picture
};
