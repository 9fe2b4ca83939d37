/*
 * Runs the sign-in page: an account plus either a password or a verification code, with a label
 * that switches between the two modes. Login validates the fields and sends a public key request;
 * only that request's success sends the login request with the chosen secret and stores the
 * account. Login success clears the code and password inputs, hides the overlay, emits
 * loginSuccessed, tells a connected web page and sends a log-save request, while either request's
 * failure goes through signInFailed. The code button starts a countdown timer whose ticks count
 * down on the button and block new code requests until the countdown ends or the request fails.
 */
#include "KvLoginFrame.h"

#include "state/KvConferenceState.h"
#include "KvGetPublicKeyNetwork.h"
#include "KvGetVerifyCodeNetwork.h"
#include "KvLineEdit.h"
#include "KvLogHandler.h"
#include "KvLoginNetwork.h"
#include "KvProgressIndicatorHUD.h"
#include "KvSVGLabel.h"
#include "KvSaveLogNetwork.h"
#include "KvScreen.h"
#include "state/KvSession.h"
#include "config/KvSysConfig.h"
#include "KvToast.h"
#include "web/KvWebPageNotices.h"

#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr const char *kLogSource = "KvLoginFrame";
constexpr int kLogoWidth = 214;
constexpr int kLogoHeight = 65;
constexpr int kInputFontPx = 36;
constexpr int kCodeButtonFontPx = 30;
constexpr int kSwitchFontPx = 22;
constexpr int kCodeEditorMinimumHeight = 62;

// The scaled size is clamped to at least 1 because QFont::setPixelSize needs a positive size.
QFont pixelFont(int designedPx)
{
    QFont font(QString::fromLatin1(KvLoginFrame::kFontFamily));
    font.setPixelSize(std::max(1, scaled(designedPx)));
    return font;
}

// This text is shown for any failure text that contains "504".
QString timeoutText()
{
    return KvLoginFrame::tr("The network request timed out. Please check the network connection.");
}
} // namespace

KvLoginFrame::KvLoginFrame(QWidget *parent)
    : KvFrameBase(parent)
    , m_publicKeyRequest(new KvGetPublicKeyNetwork(this))
    , m_loginRequest(new KvLoginNetwork(this))
    , m_verifyCodeRequest(new KvGetVerifyCodeNetwork(this))
    , m_countdownTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("KvLoginFrame"));
    buildForm();
    connect(m_publicKeyRequest, &KvNetwork::requstSuccessSig, this, &KvLoginFrame::slotRequstPublicKeySuccess);
    connect(m_publicKeyRequest, &KvNetwork::requstFailedSig, this, &KvLoginFrame::slotRequstPublicKeyFailed);
    connect(m_loginRequest, &KvNetwork::requstSuccessSig, this, &KvLoginFrame::slotLoginKiravoSuccess);
    connect(m_loginRequest, &KvNetwork::requstFailedSig, this, &KvLoginFrame::slotLoginKiravoFailed);
    connect(m_verifyCodeRequest, &KvNetwork::requstSuccessSig, this, &KvLoginFrame::slotGetVerifyCodeSuccess);
    connect(m_verifyCodeRequest, &KvNetwork::requstFailedSig, this, &KvLoginFrame::slotGetVerifyCodeFailed);
    connect(m_countdownTimer, &QTimer::timeout, this, &KvLoginFrame::slotGetVerifyCodeTimer);
}

KvLoginFrame::~KvLoginFrame() = default;

void KvLoginFrame::buildForm()
{
    setBorderImageStyleSheet(QStringLiteral("QFrame"), this, objectName(), QStringLiteral(":/images/frame_bk1.png"),
                             QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    // This sets the starting size. The layouts below place everything by stretch ratios, so later
    // resizes keep the proportions.
    resize(1144, 582);

    m_logo = new KvSVGLabel(this);
    m_logo->setObjectName(QStringLiteral("logo"));
    // The logo is drawn as a border image through the label's style sheet. Its fixed size is
    // recomputed on every resize with the current scale.
    setBorderImageStyleSheet(QStringLiteral("QLabel"), m_logo, m_logo->objectName(), QStringLiteral(":/images/logo.svg"),
                             QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    m_logo->setFixedSize(scaledSize(kLogoWidth, kLogoHeight));
    connect(m_logo, &KvSVGLabel::sinnalLabelClicked, this, &KvLoginFrame::logoClicked);

    m_account = new QLineEdit(this);
    m_account->setObjectName(QStringLiteral("inputAccountEdit"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("inputPasswordEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    m_account->setPlaceholderText(tr("Please enter account"));
    m_password->setPlaceholderText(tr("Please enter password"));
    for (QLineEdit *edit : {m_account, m_password}) {
        edit->setFont(pixelFont(kInputFontPx));
        edit->setFocusPolicy(Qt::StrongFocus);
        edit->setAlignment(Qt::AlignCenter);
        edit->setStyleSheet(QString::fromLatin1(kInputStyle));
    }

    // The code editor hides its label and shows its button. The button both asks for a code and
    // carries the countdown text.
    m_verifyCode = new KvLineEdit(this);
    m_verifyCode->setObjectName(QStringLiteral("inputVerifyCodeEdit"));
    m_verifyCode->setLabelHidden(true);
    m_verifyCode->setButtonHidden(false);
    m_verifyCode->setButtonFont(scaled(kCodeButtonFontPx));
    m_verifyCode->setButtonText(tr("Get Verification Code."));
    m_verifyCode->setButtonStyleSheet(QString::fromLatin1(kCodeButtonStyle));
    m_verifyCode->setFont(scaled(kInputFontPx));
    m_verifyCode->setAlignment(Qt::AlignCenter);
    m_verifyCode->setPlaceholderText(tr("Please enter the verification code."));
    m_verifyCode->setMinimumSize(0, scaled(kCodeEditorMinimumHeight));
    connect(m_verifyCode, &KvLineEdit::pushButtonClickedSig, this, &KvLoginFrame::getVerifyCodeBtnClicked);

    m_loginButton = new QPushButton(tr("Login"), this);
    m_loginButton->setObjectName(QStringLiteral("loginPushButton"));
    // Being the default button and having the Return shortcut both make Enter trigger Login.
    m_loginButton->setDefault(true);
    m_loginButton->setShortcut(QKeySequence(Qt::Key_Return));
    m_loginButton->setFont(pixelFont(kInputFontPx));
    m_loginButton->setStyleSheet(QString::fromLatin1(kLoginButtonStyle));
    connect(m_loginButton, &QPushButton::clicked, this, &KvLoginFrame::loginPushButtonClicked);

    m_switchLabel = new KvSVGLabel(this);
    m_switchLabel->setObjectName(QStringLiteral("switchLoginTypeLabel"));
    m_switchLabel->setFont(pixelFont(kSwitchFontPx));
    m_switchLabel->setStyleSheet(QString::fromLatin1(kSwitchStyle));
    m_switchLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_switchLabel->setText(tr("Verification code login."));
    connect(m_switchLabel, &KvSVGLabel::sinnalLabelClicked, this, &KvLoginFrame::slotSwitchLoginTypeClicked);

    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_line->setStyleSheet(QString::fromLatin1(kLineStyle));

    // Logo row, line, input area.
    auto *logoGrid = new QGridLayout;
    // Columns 593+214+593 make 1400 units, and rows 37+65+37 put the logo's 214x65 cell in the
    // middle of the top band.
    logoGrid->setContentsMargins(0, 0, 0, 0);
    logoGrid->addWidget(m_logo, 1, 1, Qt::AlignCenter);
    for (int row : {0, 2})
        logoGrid->setRowStretch(row, 37);
    logoGrid->setRowStretch(1, kLogoHeight);
    logoGrid->setColumnStretch(0, 593);
    logoGrid->setColumnStretch(1, kLogoWidth);
    logoGrid->setColumnStretch(2, 593);

    auto *inputs = new QGridLayout;
    inputs->setContentsMargins(0, 0, 0, 0);
    inputs->addWidget(m_account, 0, 0, 1, 2);
    auto *secret = new QHBoxLayout;
    secret->setContentsMargins(0, 0, 0, 0);
    secret->addWidget(m_password, 1);
    // The password and code editors share one row; applyMode keeps exactly one of them visible.
    secret->addWidget(m_verifyCode, 1);
    inputs->addLayout(secret, 2, 0, 1, 2);
    inputs->addWidget(m_loginButton, 4, 0, 1, 2);
    inputs->addWidget(m_switchLabel, 6, 1);
    // The widgets sit on rows 0, 2, 4 and 6, with gaps on rows 1, 3 and 5, and the loop bound 7 is
    // the array's length. The switch label takes only column 1, the right 160 of 700 units, so it
    // sits under the right end of the inputs.
    const int rowStretches[] = {80, 70, 80, 70, 80, 30, 50};
    for (int row = 0; row < 7; ++row)
        inputs->setRowStretch(row, rowStretches[row]);
    inputs->setColumnStretch(0, 540);
    inputs->setColumnStretch(1, 160);

    auto *inputArea = new QGridLayout;
    inputArea->setContentsMargins(0, 0, 0, 0);
    inputArea->addLayout(inputs, 1, 1);
    inputArea->setRowStretch(0, 120);
    inputArea->setRowStretch(1, 470);
    inputArea->setRowStretch(2, 160);
    // The input block takes the middle 700 of 1400 units across and 470 of 750 units down.
    inputArea->setColumnStretch(0, 350);
    inputArea->setColumnStretch(1, 700);
    inputArea->setColumnStretch(2, 350);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // The vertical split 148 + 2 + 750 = 900 gives the logo band, the line and the input area.
    page->addLayout(logoGrid, 148);
    page->addWidget(m_line, 2);
    page->addLayout(inputArea, 750);

    m_loginButton->setFocus();
    // This is applied once here so that only the starting mode's editor is visible before the
    // first show.
    applyMode();
}

void KvLoginFrame::applyMode()
{
    // Only the editor of the current mode is visible; the hidden one keeps its text.
    m_password->setVisible(m_passwordMode);
    m_verifyCode->setVisible(!m_passwordMode);
}

void KvLoginFrame::showEvent(QShowEvent *event)
{
    QVariant account;
    // A stored account is written into the field on every show. With none stored, the field keeps
    // what it had.
    if (KvSysConfig::readUserData(QString::fromLatin1(kAccountKey), account))
        m_account->setText(account.toString());
    KvFrameBase::showEvent(event);
}

void KvLoginFrame::resizeEvent(QResizeEvent *event)
{
    m_logo->setFixedSize(scaledSize(kLogoWidth, kLogoHeight));
    // Visibility is applied again on every resize, after the logo size is recomputed for the
    // current scale.
    applyMode();
    KvFrameBase::resizeEvent(event);
}

void KvLoginFrame::slotSwitchLoginTypeClicked()
{
    m_passwordMode = !m_passwordMode;
    applyMode();
    // The label names the mode the next click switches to.
    m_switchLabel->setText(m_passwordMode ? tr("Verification code login") : tr("Account login"));
}

void KvLoginFrame::loginPushButtonClicked()
{
    // Pending conference tasks are dropped on every click, even when the checks below stop the
    // sign-in.
    KvConferenceState::instance().pendingTasks.clear();
    // The checks run on the account first and then on the editor of the current mode. The first
    // empty field shows a toast and stops the sign-in.
    if (m_account->text().isEmpty()) {
        KvToast::showTip(tr("The account cannot be empty."));
        return;
    }
    if (m_passwordMode && m_password->text().isEmpty()) {
        KvToast::showTip(tr("The password cannot be empty."));
        return;
    }
    if (!m_passwordMode && m_verifyCode->text().isEmpty()) {
        KvToast::showTip(tr("The verification code cannot be empty."));
        return;
    }
    // The overlay is raised only when no web page is connected.
    if (!KvSession::instance().webPageConnected())
        KvProgressIndicatorHUD::instance(this)->showHUD(tr("Logging..."), QString(), 0);
    // The public key request comes first; the login request is sent only from its success slot.
    m_publicKeyRequest->send(KvNetwork::Post);
}

void KvLoginFrame::slotRequstPublicKeySuccess(QString strSuccessResponse)
{
    KV_TRACE(kLogSource, "KvLoginFrame::slotRequstPublicKeySuccess") << strSuccessResponse;
    const QString account = m_account->text();
    // The mode is read again when the key arrives, so a mode switch in between decides which
    // secret is sent. The other argument is an empty string.
    if (m_passwordMode)
        m_loginRequest->send(KvNetwork::Post, account, m_password->text(), QString());
    else
        m_loginRequest->send(KvNetwork::Post, account, QString(), m_verifyCode->text());
    // Only the account is remembered: a password would sit on disk in clear text.
    KvSysConfig::writeUserData(QString::fromLatin1(kAccountKey), account,
                               {QString::fromLatin1(kObsoletePasswordKey)});
}

// Stops the countdown and restores the button text, so a new code can be asked for at once.
void KvLoginFrame::resetCodeInput()
{
    m_countdownTimer->stop();
    m_counter = 0;
    m_verifyCode->clear();
    m_verifyCode->setButtonText(tr("Get Verification Code."));
}

// Shared by the public key and login failures. It resets the code input, logs the response and
// hides the overlay. The toast then shows the timeout text when the response contains "504", and
// the response itself otherwise.
void KvLoginFrame::signInFailed(const QString &response, const char *function)
{
    resetCodeInput();
    KV_TRACE(kLogSource, function) << response;
    KvProgressIndicatorHUD::instance()->hideHUD();
    KvToast::showTip(response.contains(QLatin1String("504")) ? timeoutText() : response);
}

void KvLoginFrame::slotRequstPublicKeyFailed(QString strFailedResponse)
{
    signInFailed(strFailedResponse, "KvLoginFrame::slotRequstPublicKeyFailed");
}

void KvLoginFrame::slotLoginKiravoSuccess(QString strSuccessResponse)
{
    resetCodeInput();
    // The password is not kept: after a sign-out the next user found it still in the field and typed
    // his own behind it.
    m_password->clear();
    KV_TRACE(kLogSource, "KvLoginFrame::slotLoginKiravoSuccess") << strSuccessResponse;
    KvProgressIndicatorHUD::instance()->hideHUD();
    emit loginSuccessed();
    // The web page is told of the sign-in only after loginSuccessed has been emitted, and a
    // log-save request follows every successful login.
    if (KvSession::instance().webPageConnected())
        KvWebPageNotices::instance().sendLoginStatus(KvWebPageNotices::kEventType);
    KvSaveLogNetwork::instance()->send(KvNetwork::Post);
}

void KvLoginFrame::slotLoginKiravoFailed(QString strFailedResponse)
{
    signInFailed(strFailedResponse, "KvLoginFrame::slotLoginKiravoFailed");
}

void KvLoginFrame::getVerifyCodeBtnClicked()
{
    // Once a tick has run the counter is positive, so clicks are ignored until the countdown ends
    // or the code request fails.
    if (m_counter > 0)
        return;
    if (m_account->text().isEmpty()) {
        KvToast::showTip(tr("The account cannot be empty."));
        return;
    }
    // Restarting the timer and zeroing the counter makes the countdown begin at the full
    // kCountdownSeconds.
    m_countdownTimer->stop();
    m_countdownTimer->start(m_countdownIntervalMs);
    m_counter = 0;
    m_verifyCodeRequest->send(KvNetwork::Post, m_account->text());
}

void KvLoginFrame::slotGetVerifyCodeSuccess(QString strSuccessResponse)
{
    Q_UNUSED(strSuccessResponse)
}

void KvLoginFrame::slotGetVerifyCodeFailed(QString strFailedResponse)
{
    // The countdown ends with the failed request, so the user can ask for a code again at once.
    m_countdownTimer->stop();
    m_counter = 0;
    m_verifyCode->setButtonText(tr("Get Verification Code."));
    // The raw failure text is always shown, and a "504" adds the timeout toast after it.
    KvToast::showTip(strFailedResponse);
    if (strFailedResponse.contains(QLatin1String("504")))
        KvToast::showTip(timeoutText());
    KV_TRACE(kLogSource, "KvLoginFrame::slotGetVerifyCodeFailed") << strFailedResponse;
}

void KvLoginFrame::slotGetVerifyCodeTimer()
{
    // Each tick shows kCountdownSeconds - m_counter and then counts up. With kCountdownSeconds =
    // 3, the ticks show 3, 2, 1 and 0, and the fifth tick stops the timer and restores the button
    // text.
    if (m_counter <= kCountdownSeconds) {
        m_verifyCode->setButtonText(QString::number(kCountdownSeconds - m_counter) + tr("second retransmission"));
        ++m_counter;
        return;
    }
    m_countdownTimer->stop();
    m_counter = 0;
    m_verifyCode->setButtonText(tr("Get Verification Code."));
}
