#pragma once

#include <QLabel>

class QSvgWidget;

// A label that shows a scalable vector image over its whole area and reports clicks.
class KvSVGLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvSVGLabel)

public:
    explicit KvSVGLabel(QWidget *parent = nullptr);

    // Shows the SVG file or resource at path; a second call replaces the image.
    void setSvg(const QString &path);
    QSvgWidget *svgWidget() const { return m_svg; }

signals:
    void sinnalLabelClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QSvgWidget *m_svg = nullptr;
};
