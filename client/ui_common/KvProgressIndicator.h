/*
 * A busy-indicator widget whose state is an angle, a timer id that also serves as the running
 * flag, a tick delay and a colour. The delay, shown-when-stopped flag and colour are Qt
 * properties. geometryFor() is static, so the drawn shape can be computed without a widget.
 */
#pragma once

#include <QColor>
#include <QWidget>

// A spinning busy indicator: twelve capsules around the centre, fading one after the other.
class KvProgressIndicator final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvProgressIndicator)
    Q_PROPERTY(int delay READ animationDelay WRITE setAnimationDelay)
    Q_PROPERTY(bool displayedWhenStopped READ isDisplayedWhenStopped WRITE setDisplayedWhenStopped)
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    // At 40 ms a tick, a full turn of 12 steps takes 480 ms.
    static constexpr int kDefaultDelayMs = 40;
    static constexpr int kCapsules = 12;
    // kCapsules times kStepDegrees is 360, so the capsules cover the circle evenly.
    static constexpr int kStepDegrees = 30;

    // The drawn shape for a widget of the given size.
    struct Geometry
    {
        qreal outerRadius = 0;
        qreal innerRadius = 0;
        int capsuleWidth = 0;
        int capsuleHeight = 0;
        qreal cornerRadius = 0;
    };
    static Geometry geometryFor(int width, int height);

    explicit KvProgressIndicator(QWidget *parent = nullptr);

    int animationDelay() const { return m_delay; }
    // Only a live timer id counts as animated; -1 means stopped.
    bool isAnimated() const { return m_timerId != -1; }
    bool isDisplayedWhenStopped() const { return m_displayedWhenStopped; }
    QColor color() const { return m_color; }
    int angle() const { return m_angle; }

    QSize sizeHint() const override;
    // Square: the height always equals the width.
    int heightForWidth(int w) const override;

public slots:
    void startAnimation();
    void stopAnimation();
    void setAnimationDelay(int delay);
    void setDisplayedWhenStopped(bool state);
    void setColor(QColor color);

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_angle = 0;
    int m_timerId = -1;
    int m_delay = kDefaultDelayMs;
    bool m_displayedWhenStopped = false;
    QColor m_color = Qt::black;
};
