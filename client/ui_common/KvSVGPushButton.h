#pragma once

#include <QPushButton>

class QSvgWidget;

// A push button whose face is a scalable vector image filling the button.
class KvSVGPushButton final : public QPushButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvSVGPushButton)

public:
    explicit KvSVGPushButton(QWidget *parent = nullptr);
    ~KvSVGPushButton() override;

    void setSvg(const QString &path);
    QSvgWidget *svgWidget() const { return m_svg; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QSvgWidget *m_svg = nullptr;
};
