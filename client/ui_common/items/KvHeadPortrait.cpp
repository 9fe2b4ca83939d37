/*
 * Draws and arranges one person chip and drives its picture retries. The parts are children placed
 * by hand in placeParts(), which runs on the chip's own resizes and, through the event filter, on
 * any part's resize; m_placing stops the re-entry its own size fixes would cause. setAvatar()
 * either paints the file as a circle or shows the default image and registers with the shared
 * KvAvatarRetryTimer. slotTimerout() and slotImageCachefinish() later show the file and
 * unregister, as the destructor does. The checked look is a dynamic property read by prebuilt
 * sheets and applied by re-polishing.
 */
#include "KvHeadPortrait.h"

#include "KvAvatarRetryTimer.h"
#include "KvSVGLabel.h"
#include "KvSVGPushButton.h"
#include "KvScreen.h"

#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

namespace {
const QString kZero = QStringLiteral("0");
// Both looks of a part are in its one style sheet, the checked one chosen by this property, so a
// check only re-polishes the frame and the check box instead of parsing a new sheet for the frame
// and every part in it (thousands of cells change at a select-all).
constexpr const char *kCheckedProperty = "checked";
const QString kCheckedSelector = QStringLiteral("[checked=\"true\"]");

// For selector QLabel#checkBox and the unchecked image this gives QLabel#checkBox{border-image:
// url(:/images/uncheck.png) 0 0 0 0; border-width: 0px 0px 0px 0px;}.
QString borderImageRule(const QString &selector, const char *image)
{
    return selector + QStringLiteral("{border-image: url(") + QString::fromLatin1(image)
        + QStringLiteral(") 0 0 0 0; border-width: 0px 0px 0px 0px;}");
}

// Style sheet property selectors are not re-evaluated when a property changes, so the widget is
// unpolished, polished again and repainted.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// Empty text counts as not digits, so shortName() returns it unchanged.
bool onlyDigits(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isDigit())
            return false;
    }
    return !text.isEmpty();
}
} // namespace

KvHeadPortrait::KvHeadPortrait(QWidget *parent)
    : QFrame(parent)
    , m_checkBox(new QLabel(this))
    , m_headPortrait(new KvSVGLabel(this))
    , m_nameLabel(new KvSVGLabel(this))
    , m_chairmanIcon(new KvSVGLabel(this))
{
    setObjectName(QString::fromLatin1(kObjectName));
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    m_headPortrait->setObjectName(QStringLiteral("headPortrait"));
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_chairmanIcon->setObjectName(QStringLiteral("chairmanIcon"));
    setMinimumSize(scaledSize(kMinimumSize, kMinimumSize));
    fixPartSizes();

    m_nameLabel->setAlignment(Qt::AlignCenter);
    // A directory cell by default: check mark shown; delete button and chairman mark on request.
    m_chairmanIcon->hide();
    const QString checkBox = QStringLiteral("QLabel#") + m_checkBox->objectName();
    m_checkBox->setProperty(kCheckedProperty, false);
    // Both rules go in one sheet; the later, checked rule wins only while the property is true.
    m_checkBox->setStyleSheet(borderImageRule(checkBox, kUncheckedImage)
                              + borderImageRule(checkBox + kCheckedSelector, kCheckedImage));
    setProperty(kCheckedProperty, false);
    // With highlight off by default this gives the frame a transparent background.
    applyFrameStyle();

    // A style sheet polishing a part (the application's button min-height and padding, or a new
    // image for the delete button) may resize it; the parts keep their designed sizes.
    for (QWidget *part : parts())
        part->installEventFilter(this);
}

KvSVGPushButton *KvHeadPortrait::deleteButton() const
{
    // Asking for the button makes it, so the result is never null; the const_cast allows that from
    // a const getter.
    return m_deleteBtn ? m_deleteBtn : const_cast<KvHeadPortrait *>(this)->makeDeleteButton();
}

KvSVGPushButton *KvHeadPortrait::makeDeleteButton()
{
    m_deleteBtn = new KvSVGPushButton(this);
    m_deleteBtn->setObjectName(QStringLiteral("deleteBtn"));
    m_deleteBtn->hide();
    m_deleteBtn->setCursor(Qt::PointingHandCursor);
    // Chooses the image by the current hover state, since the cursor may already be over the chip
    // when the button is made.
    setDeleteImage(m_hover ? kDeleteHoverImage : kDeleteImage);
    connect(m_deleteBtn, &QPushButton::clicked, this, &KvHeadPortrait::slotDeleteClicked);
    m_deleteBtn->installEventFilter(this);
    // Places the new button at once instead of waiting for the next resize.
    placeParts();
    return m_deleteBtn;
}

QList<QWidget *> KvHeadPortrait::parts() const
{
    // Built anew on each call, so a delete button made later is included from then on.
    QList<QWidget *> all{m_checkBox, m_headPortrait, m_nameLabel, m_chairmanIcon};
    if (m_deleteBtn)
        all << m_deleteBtn;
    return all;
}

bool KvHeadPortrait::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the chip's own parts trigger placement; all other events go straight to the
    // base filter.
    if (event->type() == QEvent::Resize && parts().contains(static_cast<QWidget *>(watched)))
        placeParts();
    return QFrame::eventFilter(watched, event);
}

KvHeadPortrait::~KvHeadPortrait()
{
    // Leaves the shared timer's set, so no later tick calls into a destroyed chip.
    stopTrying();
}

QString KvHeadPortrait::shortName(const QString &name)
{
    // Long all-digit names keep three leading and four trailing digits, and other names over six
    // characters keep two at each end: "1234567" is all digits but only 7 long, so it gives
    // "12...67".
    if (onlyDigits(name) && name.size() >= 8)
        return name.left(3) + QStringLiteral("...") + name.right(4);
    if (name.size() > 6)
        return name.left(2) + QStringLiteral("...") + name.right(2);
    return name;
}

void KvHeadPortrait::setName(const QString &name)
{
    m_fullName = name;
    setToolTip(name);
    m_nameLabel->setText(shortName(name));
}

void KvHeadPortrait::setNameFont(int pixelSize)
{
    QFont font(QString::fromLatin1(kFontFamily));
    // Pixel sizes below 1 are raised to 1.
    font.setPixelSize(qMax(1, pixelSize));
    m_nameLabel->setFont(font);
}

void KvHeadPortrait::setNameColor(const QString &color)
{
    // Replaces the label's whole style sheet with this one colour rule.
    m_nameLabel->setStyleSheet(QStringLiteral("color: ") + color + QStringLiteral(";"));
}

void KvHeadPortrait::setNameAlignment(Qt::Alignment alignment)
{
    m_nameLabel->setAlignment(alignment);
}

void KvHeadPortrait::setNameHidden(bool hidden)
{
    m_nameLabel->setHidden(hidden);
}

void KvHeadPortrait::setAvatar(const QString &defaultImage, const QString &path)
{
    m_defaultImage = defaultImage;
    m_avatarPath = path;
    // A new avatar starts a fresh count of tries, even when the path is unchanged.
    m_pictureTries = 0;
    // There are three cases. An existing file is shown at once, falling to the default image if it
    // fails to load. A set path with a missing file waits on the timer. No path stops any waiting
    // and shows the default.
    if (!path.isEmpty() && QFile::exists(path)) {
        stopTrying();
        if (showPicture(path))
            return;
    } else if (!path.isEmpty()) {
        // Adding twice is harmless; the timer's set keeps one entry.
        KvAvatarRetryTimer::shared()->add(this);
    } else {
        stopTrying();
    }
    showDefaultImage();
}

void KvHeadPortrait::setPictureUnavailable()
{
    stopTrying();
}

void KvHeadPortrait::slotTimerout()
{
    if (!m_avatarPath.isEmpty() && QFile::exists(m_avatarPath)) {
        stopTrying();
        showPicture(m_avatarPath);
        return;
    }
    // Counted only while the file is still missing. The fifth such try (kMaxPictureTries) takes
    // the chip off the timer but still asks the owner once more, and nothing after the emit may
    // touch the chip.
    ++m_pictureTries;
    if (m_pictureTries >= kMaxPictureTries)
        stopTrying();
    // The owner may answer by deleting or refilling the chip.
    emit sinnalPictureWanted(m_userId, m_avatarPath);
}

void KvHeadPortrait::slotImageCachefinish(QString path)
{
    // Only the path currently wanted is used; an empty path or one from an earlier avatar is
    // ignored.
    if (path.isEmpty() || path != m_avatarPath)
        return;
    // The chip stays on the timer if the arrived file cannot be loaded.
    if (showPicture(path))
        stopTrying();
}

void KvHeadPortrait::stopTrying()
{
    // Uses existing() so a chip that never waited does not create the shared timer just to leave
    // it.
    if (KvAvatarRetryTimer::existing())
        KvAvatarRetryTimer::existing()->remove(this);
}

bool KvHeadPortrait::showPicture(const QString &path)
{
    const QImage image(path);
    // A file that does not load leaves the current image in place and reports false.
    if (image.isNull())
        return false;
    // Drawn at the avatar label's current size; placeParts() redraws it when that size changes.
    const QSize size = m_headPortrait->size();
    QPixmap round(size);
    round.fill(Qt::transparent);
    {
        QPainter painter(&round);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(0, 0, size.width(), size.height()));
        painter.setClipPath(circle);
        // Filled edge to edge without distorting a picture that is not square.
        const QImage fitted = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Centred so the overflow is cut equally: a 110 × 80 image in a 55 square scales to about
        // 76 × 55 and is drawn from x = -10.
        painter.drawImage(QPoint((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2), fitted);
    }
    // Clears the default image's border-image sheet so it cannot show through the round picture's
    // transparent corners.
    m_headPortrait->setStyleSheet(QString());
    m_headPortrait->setPixmap(round);
    m_showingPicture = true;
    return true;
}

void KvHeadPortrait::showDefaultImage()
{
    // Removes any drawn picture so that only the default image given by the sheet shows.
    m_headPortrait->clear();
    setBorderImageStyleSheet(QStringLiteral("QLabel"), m_headPortrait, m_headPortrait->objectName(), m_defaultImage,
                             kZero, kZero, kZero, kZero);
    m_showingPicture = false;
}

void KvHeadPortrait::setChecked(bool checked)
{
    m_checked = checked;
    // Sets the property on the check box and on the frame, then re-polishes both so their
    // [checked="true"] rules take effect.
    m_checkBox->setProperty(kCheckedProperty, checked);
    setProperty(kCheckedProperty, checked);
    repolish(m_checkBox);
    repolish(this);
}

void KvHeadPortrait::setFrameColors(bool enabled, const QString &checkedBackground,
                                    const QString &uncheckedBackground, const QString &border)
{
    m_highlightEnabled = enabled;
    m_checkedBackground = checkedBackground;
    m_uncheckedBackground = uncheckedBackground;
    m_borderColor = border;
    applyFrameStyle();
}

void KvHeadPortrait::applyFrameStyle()
{
    const QString selector = QStringLiteral("QFrame#") + objectName();
    // Enabled with "#fff", "#eee" and "#ccc" this gives
    // QFrame#KvHeadPortrait{background-color:#eee;border:1px solid
    // #ccc;border-radius:10px;}QFrame#KvHeadPortrait[checked="true"]{background-color:#fff;}.
    const QString sheet = m_highlightEnabled
        ? selector + QStringLiteral("{background-color:") + m_uncheckedBackground
            + QStringLiteral(";border:1px solid ") + m_borderColor + QStringLiteral(";border-radius:10px;}") + selector
            + kCheckedSelector + QStringLiteral("{background-color:") + m_checkedBackground + QStringLiteral(";}")
        : selector + QStringLiteral("{background-color:transparent;}");
    // An equal sheet is not set again, so repeated calls do not re-parse it for the frame and its
    // parts.
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}

void KvHeadPortrait::setCheckBoxHidden(bool hidden)
{
    m_checkBox->setHidden(hidden);
}

void KvHeadPortrait::setDeleteButtonHidden(bool hidden)
{
    // Hiding a button that was never made does nothing, so directory cells never create one.
    if (hidden && !m_deleteBtn)
        return;
    deleteButton()->setHidden(hidden);
}

void KvHeadPortrait::setChairmanIconHidden(bool hidden)
{
    // The chairman picture loads on the first show only; later calls just toggle visibility.
    if (!hidden && !m_chairmanIcon->svgWidget())
        m_chairmanIcon->setSvg(QString::fromLatin1(kChairmanImage));
    m_chairmanIcon->setHidden(hidden);
}

void KvHeadPortrait::fixPartSizes()
{
    m_checkBox->setFixedSize(scaledSize(kCheckBoxSize, kCheckBoxSize));
    m_headPortrait->setFixedSize(scaledSize(kPictureSize, kPictureSize));
    m_nameLabel->setFixedSize(scaledSize(kNameWidth, kNameHeight));
    m_chairmanIcon->setFixedSize(scaledSize(kChairmanWidth, kChairmanHeight));
    if (m_deleteBtn)
        m_deleteBtn->setFixedSize(scaledSize(kDeleteSize, kDeleteSize));
}

void KvHeadPortrait::setTreeItem(QTreeWidgetItem *item, int column)
{
    m_treeItem = item;
    m_treeColumn = column;
}

void KvHeadPortrait::setDeleteImage(const char *image)
{
    // Does nothing before the button exists, so hover changes on chips without one only flip
    // m_hover.
    if (!m_deleteBtn)
        return;
    setBorderImageStyleSheet(QStringLiteral("QPushButton"), m_deleteBtn, m_deleteBtn->objectName(),
                             QString::fromLatin1(image), kZero, kZero, kZero, kZero);
}

void KvHeadPortrait::slotDeleteClicked()
{
    emit sinnalDeleteClicked(m_userId);
}

void KvHeadPortrait::mousePressEvent(QMouseEvent *event)
{
    // A list item wins over a tree item when both are attached; with neither, no signal goes out.
    if (m_listItem)
        emit sinnalSelfPressed(m_listItem);
    else if (m_treeItem)
        emit sinnalSelfPressed(m_treeItem, m_treeColumn);
    QFrame::mousePressEvent(event);
}

void KvHeadPortrait::enterEvent(QEvent *event)
{
    m_hover = true;
    setDeleteImage(kDeleteHoverImage);
    setToolTip(m_fullName);
    QFrame::enterEvent(event);
}

void KvHeadPortrait::leaveEvent(QEvent *event)
{
    m_hover = false;
    setDeleteImage(kDeleteImage);
    QFrame::leaveEvent(event);
}

void KvHeadPortrait::paintEvent(QPaintEvent *event)
{
    paintStyledBackground(this);
    QFrame::paintEvent(event);
}

void KvHeadPortrait::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeParts();
}

void KvHeadPortrait::placeParts()
{
    // Set while placing so that resizes caused by fixPartSizes() or the redraw do not re-enter
    // through the event filter.
    if (m_placing)
        return;
    m_placing = true;
    const int w = width();
    const int h = height();
    fixPartSizes();

    // At a scale of 1 on an 80 × 80 chip the picture goes to (12, 2), the delete button to (45,
    // 2), the chairman mark to (24, 50) across the picture's bottom edge, and the name to (0, 52).
    m_checkBox->move(scaled(kCheckBoxX), scaled(kCheckBoxY));
    const QSize picture = m_headPortrait->size();
    const QPoint pictureAt((w - picture.width()) / 2, (h - picture.height()) / 2 - scaled(kPictureRaise));
    m_headPortrait->move(pictureAt);
    if (m_deleteBtn)
        m_deleteBtn->move(pictureAt.x() + picture.width() - m_deleteBtn->width(), pictureAt.y());
    m_chairmanIcon->move(pictureAt.x() + (picture.width() - m_chairmanIcon->width()) / 2,
                         pictureAt.y() + picture.height() - m_chairmanIcon->height() / 2);
    m_nameLabel->move((w - m_nameLabel->width()) / 2, h - m_nameLabel->height() - scaled(kNameBottomMargin));
    // The picture was drawn for the old size of the avatar.
    if (m_showingPicture && picture != m_headPortrait->pixmap(Qt::ReturnByValue).size())
        showPicture(m_avatarPath);
    m_placing = false;
}
