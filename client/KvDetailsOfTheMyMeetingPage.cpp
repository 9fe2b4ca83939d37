/*
 * Shows one chaired meeting as a fixed-size card and turns it into a QR link, clipboard text or a
 * calendar file. buildForm makes the labels and buttons once, from the constructor. setMeeting,
 * which setRecord feeds, copies the meeting into members and labels, and every later output is
 * built from those copies. The QR picture is redrawn from a fresh link when the meeting changes,
 * when the card is shown and when it is resized, so the link's time value follows the clock. The
 * clock and the save-file chooser are replaceable function members that default to the current
 * time and a file dialog.
 */
#include "KvDetailsOfTheMyMeetingPage.h"

#include "conference/KvInvitationText.h"
#include "KvQrCode.h"
#include "KvScreen.h"
#include "KvToast.h"
#include "records/ConferenceInfo.h"
#include "screens/KvCalendarFile.h"
#include "screens/KvMeetingLink.h"
#include "state/KvSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QSaveFile>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Stretches of the picture's row: the picture takes the middle half.
constexpr int kImageSideStretch = 75;
// The shares of 75, 150 and 75 add up to 300, so the picture gets 150/300 of the row's width and
// each side stretch gets a quarter.
constexpr int kImageStretch = 150;

// The card grows with large screens but never shrinks below its design: on a 1366-pixel screen the
// scaled card left its 10-pixel texts at 7 pixels, and a popup has the room anyway.
double cardScale()
{
    // With screenScale() at 0.7 the card keeps scale 1.0; at 1.5 everything is drawn at 1.5 times
    // its design size.
    return std::max(1.0, screenScale());
}

// Rounds the scaled size to the nearest pixel and keeps at least 1: 15 designed pixels at scale
// 1.25 give 18.75 + 0.5, which truncates to 19.
QFont pixelFont(int designedPx, bool bold)
{
    QFont font(QString::fromLatin1(KvDetailsOfTheMyMeetingPage::kFontFamily));
    font.setPixelSize(std::max(1, int(designedPx * cardScale() + 0.5)));
    font.setBold(bold);
    return font;
}
} // namespace

// buildForm must run here, before any setter, because setMeeting and drawQrCode dereference the
// labels it creates.
KvDetailsOfTheMyMeetingPage::KvDetailsOfTheMyMeetingPage(QWidget *parent)
    : QWidget(parent)
    , m_clock([] { return QDateTime::currentDateTime(); })
    , m_chooseSaveFile([](QWidget *parent, const QString &suggestedPath) {
        // The dialog's caption reuses the calendar button's text, and on_calendarButton_clicked
        // treats an empty returned path as a cancel.
        return QFileDialog::getSaveFileName(parent, tr(kCalendarText), suggestedPath, tr(kCalendarFilter));
    })
{
    setObjectName(QStringLiteral("KvDetailsOfTheMyMeetingPage"));
    buildForm();
}

KvDetailsOfTheMyMeetingPage::~KvDetailsOfTheMyMeetingPage() = default;

void KvDetailsOfTheMyMeetingPage::buildForm()
{
    setMinimumSize(kDesignWidth, kDesignHeight);
    // The style sheet selects titleLabel and imgLabel by object name, so the names set below must
    // stay as they are to keep the title's weight and the picture's border.
    setStyleSheet(QString::fromLatin1(kStyleSheet));

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_title->setAlignment(Qt::AlignCenter);
    auto *idName = new QLabel(QStringLiteral("ID:"), this);
    idName->setObjectName(QStringLiteral("label"));
    m_id = new QLabel(this);
    m_id->setObjectName(QStringLiteral("idLabel"));
    m_id->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The password's colon is the full-width one.
    auto *passwordName = new QLabel(QStringLiteral("PW") + QChar(0xFF1A), this);
    passwordName->setObjectName(QStringLiteral("label_3"));
    m_password = new QLabel(this);
    m_password->setObjectName(QStringLiteral("passwordLabel"));
    m_password->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("imgLabel"));
    m_image->setAlignment(Qt::AlignCenter);
    // The picture follows the label's size, never the other way round.
    m_image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto *scan = new QLabel(tr(kScanText), this);
    scan->setObjectName(QStringLiteral("label_2"));
    scan->setAlignment(Qt::AlignCenter);
    scan->setWordWrap(true);

    m_copyButton = new QToolButton(this);
    m_copyButton->setObjectName(QStringLiteral("copyButton"));
    m_copyButton->setText(tr(kCopyText));
    m_copyButton->setIcon(QIcon(QString::fromLatin1(kCopyIcon)));
    m_copyButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_copyButton, &QToolButton::clicked, this, &KvDetailsOfTheMyMeetingPage::on_copyButton_clicked);
    m_calendarButton = new QToolButton(this);
    m_calendarButton->setObjectName(QStringLiteral("calendarButton"));
    m_calendarButton->setText(tr(kCalendarText));
    connect(m_calendarButton, &QToolButton::clicked, this, &KvDetailsOfTheMyMeetingPage::on_calendarButton_clicked);

    // Fonts are assigned after every child exists, so the loop also reaches the unnamed ID,
    // password and scan labels; the title is set after the loop so the loop does not overwrite its
    // bold font.
    for (QLabel *label : findChildren<QLabel *>())
        label->setFont(pixelFont(kLabelFontPixelSize, false));
    m_title->setFont(pixelFont(kLabelFontPixelSize, true));
    for (QToolButton *button : findChildren<QToolButton *>())
        button->setFont(pixelFont(kButtonFontPixelSize, false));

    auto *idRow = new QHBoxLayout;
    idRow->addWidget(idName);
    idRow->addWidget(m_id, 1);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(passwordName);
    passwordRow->addWidget(m_password, 1);
    auto *imageRow = new QHBoxLayout;
    imageRow->addStretch(kImageSideStretch);
    imageRow->addWidget(m_image, kImageStretch);
    imageRow->addStretch(kImageSideStretch);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_copyButton);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_calendarButton);

    auto *page = new QVBoxLayout(this);
    page->addWidget(m_title);
    page->addLayout(idRow);
    page->addLayout(passwordRow);
    // Only the picture row has stretch 1, so any extra card height goes to the QR picture.
    page->addLayout(imageRow, 1);
    page->addWidget(scan);
    page->addLayout(buttonRow);
}

void KvDetailsOfTheMyMeetingPage::setRecord(const ConferenceInfo *record)
{
    // A null record leaves the meeting the card already shows.
    if (!record)
        return;
    setMeeting(record->subject, record->conferenceID, record->guestPassword, record->startTime, record->endTime);
}

void KvDetailsOfTheMyMeetingPage::setMeeting(const QString &subject, const QString &conferenceId,
                                             const QString &guestPassword, const QDateTime &startTime,
                                             const QDateTime &endTime)
{
    m_subject = subject;
    m_conferenceId = conferenceId;
    m_guestPassword = guestPassword;
    m_startTime = startTime;
    m_endTime = endTime;
    m_title->setText(subject);
    m_id->setText(conferenceId);
    m_password->setText(guestPassword);
    // The picture is redrawn at once so it never shows the previous meeting's link.
    drawQrCode();
}

QString KvDetailsOfTheMyMeetingPage::meetingLink() const
{
    // The time value is the clock's seconds since the epoch, so calls at different moments give
    // different links; the server address is read from the settings on each call.
    return KvMeetingLink::build(KvSettings::instance().serverAddress, m_conferenceId, m_guestPassword,
                                m_clock().toSecsSinceEpoch());
}

QString KvDetailsOfTheMyMeetingPage::invitation() const
{
    return KvInvitationText::build(m_subject, m_conferenceId, m_guestPassword);
}

QByteArray KvDetailsOfTheMyMeetingPage::calendarFile() const
{
    // The description and the link are built here, each asking the clock again, and the file is
    // stamped with a further clock reading.
    KvCalendarFile::Meeting meeting{m_conferenceId, m_subject, m_startTime, m_endTime, invitation(), meetingLink()};
    return KvCalendarFile::build(meeting, m_clock());
}

void KvDetailsOfTheMyMeetingPage::showEvent(QShowEvent *event)
{
    // Sizes the card from the scale at show time (scale 1.5 gives 450 by 510), then activates the
    // layout so the picture label already has its final size when the QR code is drawn into it.
    setFixedSize(int(kDesignWidth * cardScale()), int(kDesignHeight * cardScale()));
    if (layout())
        layout()->activate();
    drawQrCode();
    QWidget::showEvent(event);
}

void KvDetailsOfTheMyMeetingPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The base handler runs first; the picture is then redrawn to the label's new size, because
    // the label's size policy ignores the pixmap.
    drawQrCode();
}

void KvDetailsOfTheMyMeetingPage::drawQrCode()
{
    // Inside the label's one-pixel border.
    const QSize room = m_image->size() - QSize(2, 2);
    // With no conference ID an empty string is passed instead of a link, so a card without a
    // meeting never builds one.
    const QImage picture = KvQrCode::picture(m_conferenceId.isEmpty() ? QString() : meetingLink(), room);
    m_image->setPixmap(QPixmap::fromImage(picture));
}

void KvDetailsOfTheMyMeetingPage::on_copyButton_clicked()
{
    QApplication::clipboard()->setText(invitation(), QClipboard::Clipboard);
    KvToast::showTip(tr(kCopiedText));
}

void KvDetailsOfTheMyMeetingPage::on_calendarButton_clicked()
{
    // The suggested file goes in the user's documents folder and is named from the subject.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested = QDir(folder).filePath(KvCalendarFile::fileName(m_subject));
    const QString path = m_chooseSaveFile(this, suggested);
    // An empty path means the user cancelled: nothing is built or written and no toast appears.
    if (path.isEmpty())
        return;
    const QByteArray bytes = calendarFile();
    QSaveFile file(path);
    // A short write can still commit: the size written is checked too.
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    KvToast::showTip(saved ? tr(kCalendarSavedText) : tr(kCalendarFailedText));
}
