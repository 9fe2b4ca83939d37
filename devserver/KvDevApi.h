#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <mutex>

class KvDevCrypto;
class KvDevStore;

// The backend's API paths: checks a request, runs it against the store and builds the answer.
// Knows nothing of HTTP; the server wraps what it returns into the envelope.
class KvDevApi final
{
public:
    struct Answer
    {
        int resultCode = 200;
        QString resultMessage;
        QJsonObject payload;  // members merged into the envelope
    };
    enum class Upgrade { None, Optional, Required };

    static constexpr int kMaxBodyBytes = 1024 * 1024;
    static constexpr int kTokenExpired = 401;
    static constexpr int kServerError = 500;
    static constexpr int kTooLarge = 413;
    static constexpr int kMeetingTickMinutes = 3;

    KvDevApi(KvDevStore& store, const KvDevCrypto& crypto);
    Q_DISABLE_COPY_MOVE(KvDevApi)

    static bool isApiPath(const QString& path);
    // Answers with resultCode as a JSON text on these paths, as a number elsewhere: real backends send both.
    static bool answersCodeAsText(const QString& path);

    // headers: lower-case names.
    Answer handle(const QString& path, const QMap<QString, QString>& headers, const QByteArray& body);

    // The next version check announces the package once, then answers "no upgrade" again.
    void announceUpgrade(Upgrade mode, const QString& packageUrl);
    Upgrade upgradeMode() const;
    QString upgradePackageUrl() const;
    static QString upgradeName(Upgrade mode);
    static bool parseUpgrade(const QString& text, Upgrade* mode);

private:
    Answer signIn(const QByteArray& body);
    Answer route(const QString& path, const QString& userId, const QString& token, const QJsonObject& body);
    Answer versionCheck(const QMap<QString, QString>& headers);
    // Prints the code as if sent, or that none went out within the code interval.
    void sendCode(const QString& address, const QString& channel);

    KvDevStore& m_store;
    const KvDevCrypto& m_crypto;
    mutable std::mutex m_upgradeLock;
    Upgrade m_upgrade = Upgrade::None;
    QString m_packageUrl;
};
