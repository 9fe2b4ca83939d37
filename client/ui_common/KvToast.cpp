/*
 * Shows short text messages as fading, self-deleting bubbles. showTip() makes a toast, sizes it
 * around its label, places it horizontally centred low on the screen and starts a fade-in. A
 * single-shot timer on the toast then calls fadeOut(), whose animation ends by closing and
 * deleting it. All phase lengths come from one Timing shared by every toast, which setTiming()
 * replaces.
 */
#include "KvToast.h"

#include "KvScreen.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>

namespace {
KvToast::Timing &currentTiming()
{
    // Function-local static made on first call; each phase reads it when it starts, so setTiming()
    // affects phases begun afterwards.
    static KvToast::Timing timing;
    return timing;
}

QPropertyAnimation *opacityAnimation(QWidget *target, qreal from, qreal to, int durationMs)
{
    // Parented to the widget so the animation never outlives its toast; windowOpacity fades the
    // whole top-level window.
    auto *animation = new QPropertyAnimation(target, "windowOpacity", target);
    animation->setDuration(durationMs);
    animation->setStartValue(from);
    animation->setEndValue(to);
    return animation;
}
} // namespace

void KvToast::setTiming(const Timing &timing)
{
    currentTiming() = timing;
}

KvToast::Timing KvToast::timing()
{
    return currentTiming();
}

KvToast::KvToast(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("KvToast"));
    resize(kDesignWidth, kHeight);
    setMinimumHeight(kHeight);
    setMaximumHeight(kHeight);

    m_gridLayout = new QGridLayout(this);
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_gridLayout->setSpacing(0);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setStyleSheet(QLatin1String(kLabelStyleSheet));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setIndent(-1);
    m_gridLayout->addWidget(m_label, 0, 0);

    QFont font = m_label->font();
    font.setFamily(QLatin1String(kFontFamily));
    font.setPixelSize(scaled(kFontPixelSize));
    m_label->setFont(font);

    // A frameless Tool window with a translucent background shows only what is painted on it.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

void KvToast::showTip(const QString &text, QWidget *parent)
{
    auto *toast = new KvToast(parent);
    toast->setWindowFlags(toast->windowFlags() | Qt::WindowStaysOnTopHint);
    toast->m_label->setText(text);
    // The label's font is already scaled to the screen, so the size that fits the text is the size
    // on screen; only the bubble's designed least size scales. (Scaling the fitted size again cut
    // long texts on screens narrower than 1920.)
    toast->setMinimumHeight(0);
    toast->adjustSize();
    // Fits the text but never goes below the scaled design size: a short text gets the scaled 170
    // × 52 bubble, a long one its fitted width.
    toast->setFixedSize(qMax(toast->width(), scaled(kDesignWidth)), qMax(toast->height(), scaled(kHeight)));

    const QRect screen = KvScreen::geometry();
    // On a 1920 × 1080 screen a 200-pixel-wide bubble lands at x 860 and y 756.
    toast->move((screen.width() - toast->width()) / 2, screen.height() * 7 / 10);

    const Timing timing = currentTiming();
    opacityAnimation(toast, 0, 1, timing.fadeInMs)->start(QAbstractAnimation::DeleteWhenStopped);
    toast->show();
    // The toast is the timer's context object, so the fade-out never fires if the toast is already
    // gone.
    QTimer::singleShot(timing.shownMs, toast, &KvToast::fadeOut);
}

void KvToast::fadeOut()
{
    QPropertyAnimation *animation = opacityAnimation(this, 1, 0, currentTiming().fadeOutMs);
    // Close and delete wait for the animation's end, and deleteLater lets the finished signal
    // return before the toast is destroyed.
    connect(animation, &QPropertyAnimation::finished, this, [this] {
        close();
        deleteLater();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void KvToast::paintEvent(QPaintEvent *)
{
    // Only the label's rounded bubble is meant to be seen.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 0));
}
