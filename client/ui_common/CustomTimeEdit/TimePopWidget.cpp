/*
 * Builds a frameless, stay-on-top grid of zero-padded number buttons for one kind, sized from the
 * designed sizes through scaled() and scaledSize(). setTimeRange() enables each button by trying
 * its number in the current date-time against the bounds. A click emits the button's text.
 * focusOutEvent() decides whether the grid and its popup host stay open; without a host, only the
 * grid hides.
 */
#include "TimePopWidget.h"

#include "FlowLayout.h"
#include "KvScreen.h"
#include "KvStyleSheet.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QPushButton>

namespace {
const QMap<int, int> &countsOfKinds()
{
    // Maps each kind to its count; any other kind gets 0 through value(), so its grid has no
    // buttons.
    static const QMap<int, int> counts{{0, 24}, {1, 60}, {2, 60}};
    return counts;
}

bool outside(const QDateTime &candidate, const QDateTime &minimum, const QDateTime &maximum)
{
    // An invalid bound is skipped, so with both bounds invalid every candidate is inside.
    return (minimum.isValid() && candidate < minimum) || (maximum.isValid() && candidate > maximum);
}
} // namespace

int TimePopWidget::numberCount(int kind)
{
    return countsOfKinds().value(kind, 0);
}

int TimePopWidget::designedHeight(int count)
{
    // Example: 24 hours give 80 + 40 x 2 = 160 (three lines); 60 minutes give 80 + 40 x 6 - 40 =
    // 280 (six lines), since the 80 already holds one line besides the 40 of frame.
    return 80 + kButtonSize * (count / kPerLine) - (count % kPerLine == 0 ? kButtonSize : 0);
}

TimePopWidget::TimePopWidget(int kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_countOfKind(countsOfKinds())
{
    setObjectName(QString::fromLatin1(kObjectName));
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SubWindow);
    setFocusPolicy(Qt::StrongFocus);

    auto *outer = new QHBoxLayout(this);
    // Scaled like the rest, or ten numbers no longer fit a line on a small screen.
    const int margin = scaled(kOuterMargin);
    outer->setContentsMargins(margin, margin, margin, margin);
    outer->setSpacing(0);
    setStyleSheet(QString::fromLatin1(kStyleSheet));
    auto *flow = new FlowLayout(kFlowMargin, 0, 0);
    flow->setContentsMargins(scaled(25), scaled(10), scaled(10), scaled(10));
    outer->addLayout(flow);

    const int count = m_countOfKind.value(kind, 0);
    setFixedSize(scaledSize(kWidth, designedHeight(count)));
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(qMax(1, scaled(kButtonFontPixelSize)));
    font.setWeight(QFont::Normal);
    for (int i = 0; i < count; ++i) {
        // Button i shows i padded to two digits, such as "07", and sits at index i of m_buttons,
        // which setTimeRange() relies on.
        auto *button = new QPushButton(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), this);
        button->setFont(font);
        // An application style sheet's button padding would leave no room for the number.
        button->setStyleSheet(QStringLiteral("padding:0;"));
        // Clicks must not move the focus off the grid, or the grid would close under the mouse.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, &TimePopWidget::onBtnClicked);
        flow->addWidget(button);
        m_buttons.append(button);
    }
    fixButtonSizes();
}

void TimePopWidget::fixButtonSizes()
{
    const QSize size = scaledSize(kButtonSize, kButtonSize);
    for (QPushButton *button : qAsConst(m_buttons))
        button->setFixedSize(size);
}

void TimePopWidget::showEvent(QShowEvent *event)
{
    // Polishing by a style sheet with min-height or min-width replaces a fixed size: fix it again
    // once polished, just before the grid is seen.
    fixButtonSizes();
    QWidget::showEvent(event);
}

void TimePopWidget::setTimeRange(const QDateTime &minimum, const QDateTime &maximum, const QDateTime &current)
{
    const QDate date = current.date();
    const QTime time = current.time();
    for (int number = 0; number < m_buttons.size(); ++number) {
        QTime candidateTime;
        // Any kind other than 0 or 1 replaces the seconds.
        switch (m_kind) {
        case 0:
            candidateTime = QTime(number, time.minute(), time.second());
            break;
        case 1:
            candidateTime = QTime(time.hour(), number, time.second());
            break;
        default:
            candidateTime = QTime(time.hour(), time.minute(), number);
            break;
        }
        const QDateTime candidate(date, candidateTime);
        // Example: current 10:30:00 with minimum 10:15:00 on the same date disables minutes 00 to
        // 14 in a minute grid.
        m_buttons.at(number)->setEnabled(!outside(candidate, minimum, maximum));
    }
}

void TimePopWidget::onBtnClicked()
{
    // The sender's text is the zero-padded number, so the field receives text such as "05".
    if (auto *button = qobject_cast<QPushButton *>(sender()))
        emit signalTimeBtnClicked(button->text());
}

void TimePopWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Losing the focus while the mouse is over the grid keeps the grid open and takes the focus
    // back.
    if (rect().contains(mapFromGlobal(QCursor::pos()))) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    hide();
    if (!m_popupHost || !m_popupHost->isVisible())
        return;
    // A click into the host keeps the picker open and returns the focus to it; losing the focus
    // anywhere else also hides the host.
    if (m_popupHost->rect().contains(m_popupHost->mapFromGlobal(QCursor::pos()))) {
        m_popupHost->activateWindow();
        m_popupHost->setFocus(Qt::OtherFocusReason);
    } else {
        m_popupHost->hide();
    }
}

void TimePopWidget::paintEvent(QPaintEvent *event)
{
    KvStyleSheet::paintStyledBackground(this);
    QWidget::paintEvent(event);
}
