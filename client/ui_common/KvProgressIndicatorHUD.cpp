#include "KvProgressIndicatorHUD.h"

#include "KvProgressIndicator.h"
#include "KvScreen.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>

namespace {
QPointer<KvProgressIndicatorHUD> &theHud()
{
    static QPointer<KvProgressIndicatorHUD> hud;
    return hud;
}

// A widget must die while the application object still exists; a plain function-local static
// would be destroyed after it.
void destroyHud()
{
    delete theHud().data();
}
} // namespace

KvProgressIndicatorHUD *KvProgressIndicatorHUD::instance(QWidget *anchor)
{
    QPointer<KvProgressIndicatorHUD> &hud = theHud();
    if (!hud) {
        hud = new KvProgressIndicatorHUD;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &destroyHud);
        qAddPostRoutine(&destroyHud);
    }
    hud->m_anchor = anchor;
    return hud;
}

KvProgressIndicatorHUD::KvProgressIndicatorHUD()
    : QFrame(nullptr)
{
    setObjectName(QStringLiteral("KvProgressIndicatorHUD"));
    resize(263, 201);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumSize(0, 0);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setStyleSheet(QLatin1String(kInitialStyleSheet));

    m_gridLayout = new QGridLayout(this);
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_gridLayout->setSpacing(0);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    m_gridLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    m_indicator = new KvProgressIndicator(this);
    m_indicator->setObjectName(QStringLiteral("ProgressIndicator"));
    m_indicator->setFixedSize(kSpinnerSize, kSpinnerSize);
    m_gridLayout->addWidget(m_indicator, 1, 1);
    m_gridLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setMinimumSize(30, 30);
    m_gridLayout->addWidget(m_label, 2, 0, 1, 3);
    m_gridLayout->setRowStretch(0, 30);
    m_gridLayout->setRowStretch(1, 120);
    m_gridLayout->setRowStretch(2, 30);
    m_gridLayout->setColumnStretch(0, 30);
    m_gridLayout->setColumnStretch(1, 120);
    m_gridLayout->setColumnStretch(2, 30);

    setWindowTitle(tr("Frame"));
    m_label->setText(QString());

    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

void KvProgressIndicatorHUD::showHUD(const QString &text, const QString &tag, int bottomOffset)
{
    m_tag = tag;
    m_label->setText(text);
    m_label->adjustSize();

    QFont font = m_label->font();
    font.setFamily(QLatin1String(kFontFamily));
    font.setPixelSize(int(kFontPixelSize * screenScale()));
    m_label->setFont(font);
    m_label->setStyleSheet(QStringLiteral("color:rgba(255,255,255,1)"));
    m_label->setAlignment(Qt::AlignCenter);

    m_indicator->setColor(QColor(220, 220, 220, 255));

    setStyleSheet(QLatin1String(kShownStyleSheet));
    setWindowOpacity(0.5);
    // A new text while shown gets no show event: measure here too.
    if (isVisible())
        setFixedSize(boxSize());

    // Until it is first moved the overlay sits in the middle of the screen, on every platform.
    if (!testAttribute(Qt::WA_Moved)) {
        const QRect screen = KvScreen::geometry();
        const QSize size = boxSize();
        move(screen.x() + (screen.width() - size.width()) / 2, screen.y() + (screen.height() - size.height()) / 2);
    }
    // Set before showing: a visible window takes a new modality only at its next show, which
    // would leave the first busy period open to clicks.
    setWindowModality(Qt::WindowModal);
    show();
    if (m_anchor && bottomOffset > 0)
        move(x(), m_anchor->y() + m_anchor->height() - bottomOffset);

    m_indicator->startAnimation();
}

void KvProgressIndicatorHUD::hideHUD()
{
    hide();
    m_indicator->stopAnimation();
}

bool KvProgressIndicatorHUD::isShown() const
{
    return !isHidden();
}

void KvProgressIndicatorHUD::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
}

QSize KvProgressIndicatorHUD::boxSize() const
{
    const int margin = scaled(kMargin);
    const QSize text = m_label->sizeHint();
    const int width = qMax(kSpinnerSize, text.width()) + 2 * margin;
    const int height = margin + kSpinnerSize + margin + text.height() + margin;
    return scaledSize(kDesignSize, kDesignSize).expandedTo(QSize(width, height));
}

void KvProgressIndicatorHUD::showEvent(QShowEvent *event)
{
    // The spinner keeps its size on every screen; the text grows with the scale, so the box is
    // measured from both rather than fixed at the designed square.
    const int margin = scaled(kMargin);
    m_gridLayout->setContentsMargins(margin, margin, margin, margin);
    m_gridLayout->setVerticalSpacing(margin);
    setFixedSize(boxSize());
    QFrame::showEvent(event);
}
