/*
 * Builds the join-meeting page and wires it to a KvJoinMeetingFlow, which makes the decisions. The
 * Join button and edits to the ID field go to the flow, and the form it hands back is written into
 * the two fields. The flow's meeting login is sent through this frame's own request object, while
 * the meeting-account and engine-notice answers come from shared request instances. Every answer
 * is forwarded to the flow, which calls back through the KvScreenView overrides for pages, toasts
 * and the busy overlay.
 */
#include "KvJoinMeetingFrame.h"

#include "KvEngineMeetingLoginNetwork.h"
#include "KvGetMeetingAccountNetwork.h"
#include "KvMeetingNavigation.h"
#include "KvProgressIndicatorHUD.h"
#include "KvScreen.h"
#include "KvSdkLoginNotifyKiravoNetwork.h"
#include "KvToast.h"
#include "screens/KvJoinMeetingFlow.h"
#include "state/KvNavigationState.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {
// Designed for the 1400x900 page: the navigation column, then the form centred in the rest.
constexpr int kNavigationStretch = 330;
// Together with the navigation stretch, these split the width 330:1070, which adds up to 1400
// units.
constexpr int kFormAreaStretch = 1070;
constexpr int kFieldHeight = 80;
constexpr int kNoteFontPixelSize = 20;

// The scaled size is clamped to at least 1 because QFont::setPixelSize needs a positive size.
QFont pixelFont(int designedPx)
{
    QFont font(QString::fromLatin1(KvJoinMeetingFrame::kFontFamily));
    font.setPixelSize(std::max(1, scaled(designedPx)));
    return font;
}
} // namespace

// The meeting login request belongs to this frame, unlike the account and notice requests, so only
// this page's joins reach slotEngineMeetingLoginSuccess and slotEngineMeetingLoginFailed.
KvJoinMeetingFrame::KvJoinMeetingFrame(KvConferenceController &conference, KvEngineCalls &engine, QWidget *parent)
    : KvFrameBase(parent)
    , m_meetingLogin(new KvEngineMeetingLoginNetwork(this))
{
    setObjectName(QStringLiteral("KvJoinMeetingFrame"));
    // Binds the private KvScreenView base so the flow can call showPage, showToast, showBusy and
    // hideBusy on this frame.
    KvScreenView &view = *this;
    // The flow is created before buildForm. Its send callback uses m_meetingLogin, which the
    // initializer list has already created.
    m_flow = std::make_unique<KvJoinMeetingFlow>(
        view, engine, conference, [this](const QString &conferenceId, const QString &password) {
            m_meetingLogin->send(KvNetwork::Post, conferenceId, password);
        });
    buildForm();

    connect(KvSdkLoginNotifyKiravoNetwork::instance(), &KvNetwork::requstSuccessSig, this,
            &KvJoinMeetingFrame::slotNotifyKiravoSuccess);
    connect(KvSdkLoginNotifyKiravoNetwork::instance(), &KvNetwork::requstFailedSig, this,
            &KvJoinMeetingFrame::slotNotifyKiravoFailed);
    connect(KvGetMeetingAccountNetwork::instance(), &KvNetwork::requstSuccessSig, this,
            &KvJoinMeetingFrame::slotGetMeetingAccountSuccess);
    connect(KvGetMeetingAccountNetwork::instance(), &KvNetwork::requstFailedSig, this,
            &KvJoinMeetingFrame::slotGetMeetingAccountFailed);
    connect(m_meetingLogin, &KvNetwork::requstSuccessSig, this, &KvJoinMeetingFrame::slotEngineMeetingLoginSuccess);
    connect(m_meetingLogin, &KvNetwork::requstFailedSig, this, &KvJoinMeetingFrame::slotEngineMeetingLoginFailed);
}

KvJoinMeetingFrame::~KvJoinMeetingFrame() = default;

void KvJoinMeetingFrame::buildForm()
{
    setBorderImageStyleSheet(QStringLiteral("QFrame"), this, objectName(), QString::fromLatin1(kBorderImage),
                             QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));

    // The navigation column is told it sits on the join page. Its three signals are re-emitted by
    // this frame for the main window.
    m_navigation = new KvMeetingNavigation(KvNavigationState::JoinMeetingPage, this);
    connect(m_navigation, &KvMeetingNavigation::logoClicked, this, &KvJoinMeetingFrame::logoClicked);
    connect(m_navigation, &KvMeetingNavigation::videoMeetingClicked, this,
            &KvJoinMeetingFrame::videoMeetingPushButtonClicked);
    connect(m_navigation, &KvMeetingNavigation::myMeetingsClicked, this,
            &KvJoinMeetingFrame::myMeetingsPushButtonClicked);

    m_meetingId = new QLineEdit(this);
    m_meetingId->setObjectName(QStringLiteral("meetingIDLineEdit"));
    m_meetingId->setPlaceholderText(tr("Please enter your conference ID"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("pwdLineEdit"));
    m_password->setPlaceholderText(tr("Please enter your conference password"));
    // Meeting passwords are shared with every guest: shown in clear.
    m_password->setEchoMode(QLineEdit::Normal);
    for (QLineEdit *edit : {m_meetingId, m_password}) {
        edit->setFocusPolicy(Qt::StrongFocus);
        edit->setStyleSheet(QString::fromLatin1(kInputStyle));
        edit->setFixedHeight(scaled(kFieldHeight));
        edit->setAlignment(Qt::AlignCenter);
    }
    // Only textEdited is connected, so text set in code, by showForm or by a join link, does not
    // re-enter invitation handling.
    connect(m_meetingId, &QLineEdit::textEdited, this, &KvJoinMeetingFrame::meetingIdEdited);

    m_joinButton = new QPushButton(tr("Join Conference"), this);
    m_joinButton->setObjectName(QStringLiteral("okPushButton"));
    m_joinButton->setFocusPolicy(Qt::StrongFocus);
    // Return triggers Join from anywhere on the page, and focus starts on this button once the
    // layout is built.
    m_joinButton->setShortcut(QKeySequence(Qt::Key_Return));
    m_joinButton->setStyleSheet(QString::fromLatin1(kJoinButtonStyle));
    m_joinButton->setFixedHeight(scaled(kFieldHeight));
    connect(m_joinButton, &QPushButton::clicked, this, &KvJoinMeetingFrame::myJoinMeetingClicked);

    m_note = new QLabel(tr("*You will leave the current meeting at the same time after joining another meeting"), this);
    m_note->setObjectName(QStringLiteral("label"));
    m_note->setStyleSheet(QString::fromLatin1(kNoteStyle));
    m_note->setWordWrap(true);
    m_note->setFont(pixelFont(kNoteFontPixelSize));
    m_note->hide();

    for (QWidget *widget : std::initializer_list<QWidget *>{m_meetingId, m_password, m_joinButton})
        widget->setFont(pixelFont(kFontPixelSize));

    auto *form = new QGridLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addWidget(m_meetingId, 1, 1);
    form->addWidget(m_password, 3, 1);
    form->addWidget(m_joinButton, 5, 1);
    form->addWidget(m_note, 7, 1);
    // The widgets sit on rows 1, 3, 5 and 7, and the other rows are gaps. The row stretches add up
    // to 900, so each field gets 80/900 of the height. The columns 185:700:185 add up to 1070, the
    // form area's stretch, which leaves the fields 700 of it.
    const int rowStretches[] = {230, kFieldHeight, 40, kFieldHeight, 60, kFieldHeight, 20, 60, 250};
    for (int row = 0; row < int(std::size(rowStretches)); ++row)
        form->setRowStretch(row, rowStretches[row]);
    form->setColumnStretch(0, 185);
    form->setColumnStretch(1, 700);
    form->setColumnStretch(2, 185);

    auto *page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(m_navigation, kNavigationStretch);
    page->addLayout(form, kFormAreaStretch);

    m_joinButton->setFocus();
}

void KvJoinMeetingFrame::showEvent(QShowEvent *event)
{
    // This runs on every show, so the shared navigation state names the join page whenever this
    // page is made visible.
    KvNavigationState::instance().currentPage = KvNavigationState::JoinMeetingPage;
    KvFrameBase::showEvent(event);
}

void KvJoinMeetingFrame::resizeEvent(QResizeEvent *event)
{
    m_navigation->rescale();
    KvFrameBase::resizeEvent(event);
}

void KvJoinMeetingFrame::videoMeetingPushButtonClicked()
{
    emit videoMeetingClicked();
}

void KvJoinMeetingFrame::myMeetingsPushButtonClicked()
{
    emit myMeetingsClicked();
}

void KvJoinMeetingFrame::myJoinMeetingClicked()
{
    // The form is passed to join() and then written back, so whatever join leaves in it is what
    // the fields show. A field whose text already matches is not touched.
    KvJoinMeetingFlow::Form form{m_meetingId->text(), m_password->text()};
    m_flow->join(form);
    showForm(form.conferenceId, form.password);
}

void KvJoinMeetingFrame::meetingIdEdited(const QString &text)
{
    // openInvitation is static and gets the edited ID together with the current password. Both
    // fields are written from the form it returns.
    const KvJoinMeetingFlow::Form form = KvJoinMeetingFlow::openInvitation({text, m_password->text()});
    showForm(form.conferenceId, form.password);
}

void KvJoinMeetingFrame::showForm(const QString &conferenceId, const QString &password)
{
    // Untouched fields keep their cursor and undo history.
    if (m_meetingId->text() != conferenceId)
        m_meetingId->setText(conferenceId);
    if (m_password->text() != password)
        m_password->setText(password);
}

// The response text is not read; the flow is only told that the accounts arrived.
void KvJoinMeetingFrame::slotGetMeetingAccountSuccess(QString strSuccessResponse)
{
    Q_UNUSED(strSuccessResponse)
    m_flow->meetingAccountsArrived();
}

void KvJoinMeetingFrame::slotGetMeetingAccountFailed(QString strFailedResponse)
{
    m_flow->meetingAccountsFailed(strFailedResponse);
}

// A successful engine notice needs no action; only its failure is passed to the flow.
void KvJoinMeetingFrame::slotNotifyKiravoSuccess(QString strSuccessResponse)
{
    Q_UNUSED(strSuccessResponse)
}

void KvJoinMeetingFrame::slotNotifyKiravoFailed(QString strFailedResponse)
{
    m_flow->engineNoticeFailed(strFailedResponse);
}

// Both answers of the meeting login request reach the flow with the raw response text.
void KvJoinMeetingFrame::slotEngineMeetingLoginSuccess(QString strSuccessResponse)
{
    m_flow->meetingLoginSucceeded(strSuccessResponse);
}

void KvJoinMeetingFrame::slotEngineMeetingLoginFailed(QString strFailedResponse)
{
    m_flow->meetingLoginFailed(strFailedResponse);
}

// ---- what the flow shows ----

void KvJoinMeetingFrame::showPage(int index)
{
    // Without a page stack, the page change is dropped.
    if (m_pageStack)
        m_pageStack->setCurrentIndex(index);
}

void KvJoinMeetingFrame::showToast(const QString &text)
{
    KvToast::showTip(text);
}

void KvJoinMeetingFrame::showBusy(const QString &text)
{
    KvProgressIndicatorHUD::instance(window())->showHUD(text);
}

void KvJoinMeetingFrame::hideBusy()
{
    KvProgressIndicatorHUD::instance(window())->hideHUD();
}
