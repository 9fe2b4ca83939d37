#pragma once

#include "KvFrameBase.h"

class KvGetPublicKeyNetwork;
class KvGetVerifyCodeNetwork;
class KvLineEdit;
class KvLoginNetwork;
class KvSVGLabel;
class QFrame;
class QLineEdit;
class QPushButton;
class QTimer;

// The sign-in page: account and password, or account and a verification code sent by the backend.
// Signing in asks for the backend's public key first, then sends the encrypted sign-in form; success
// emits loginSuccessed(). The last account used is remembered (never the password) and filled in
// whenever the page is shown.
class KvLoginFrame final : public KvFrameBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvLoginFrame)

public:
    // The code button counts down this many seconds before it can ask again.
    static constexpr int kCountdownSeconds = 60;
    static constexpr int kCountdownIntervalMs = 1000;
    static constexpr const char *kAccountKey = "loginAcount";
    // Older versions kept the password in clear text under this key; it is removed when the account
    // is written.
    static constexpr const char *kObsoletePasswordKey = "loginPassword";
    static constexpr const char *kFontFamily = "Microsoft YaHei";
    static constexpr const char *kInputStyle =
        "color: white;background-color: rgba(221,221,221,0.1);selection-color: rgba(221,221,221,0.1);"
        "selection-background-color: rgba(221,221,221,0.1);border-width:0;border-style:outset;";
    static constexpr const char *kCodeButtonStyle =
        "color: rgba(201,201,201,1);background: rgba(191,191,191,0.6);opacity:0.73;border-radius:4px;padding:2px 4px;";
    static constexpr const char *kLoginButtonStyle =
        "color: white;background: rgba(75, 124, 223, 1);opacity:0.73;border-radius:4px;padding:2px 4px;";
    static constexpr const char *kSwitchStyle = "color: rgba(75, 124, 223, 1);";
    static constexpr const char *kLineStyle = "border:1px solid rgba(229,229,229,0.1);\nbackground:rgba(229,229,229,0.1);";

    explicit KvLoginFrame(QWidget *parent = nullptr);
    ~KvLoginFrame() override;

    bool isPasswordMode() const { return m_passwordMode; }
    int countdownCounter() const { return m_counter; }
    QTimer *countdownTimer() const { return m_countdownTimer; }
    // Tests shorten the countdown's tick.
    void setCountdownInterval(int milliseconds) { m_countdownIntervalMs = milliseconds; }

signals:
    void loginSuccessed();
    void logoClicked();

public slots:
    void getVerifyCodeBtnClicked();
    void loginPushButtonClicked();
    void slotSwitchLoginTypeClicked();
    void slotRequstPublicKeySuccess(QString strSuccessResponse);
    void slotRequstPublicKeyFailed(QString strFailedResponse);
    void slotLoginKiravoSuccess(QString strSuccessResponse);
    void slotLoginKiravoFailed(QString strFailedResponse);
    void slotGetVerifyCodeSuccess(QString strSuccessResponse);
    void slotGetVerifyCodeFailed(QString strFailedResponse);
    void slotGetVerifyCodeTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void applyMode();
    // Both sign-in answers end a running countdown and empty the code field.
    void resetCodeInput();
    void signInFailed(const QString &response, const char *function);

    KvSVGLabel *m_logo = nullptr;
    QLineEdit *m_account = nullptr;
    QLineEdit *m_password = nullptr;
    KvLineEdit *m_verifyCode = nullptr;
    QPushButton *m_loginButton = nullptr;
    KvSVGLabel *m_switchLabel = nullptr;
    QFrame *m_line = nullptr;

    KvGetPublicKeyNetwork *m_publicKeyRequest;
    KvLoginNetwork *m_loginRequest;
    KvGetVerifyCodeNetwork *m_verifyCodeRequest;
    bool m_passwordMode = true;
    QTimer *m_countdownTimer;
    int m_countdownIntervalMs = kCountdownIntervalMs;
    int m_counter = 0;
};
