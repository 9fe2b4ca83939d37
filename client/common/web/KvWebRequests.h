#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// What a connected web page asked for and that waits for the meeting engine: at most one request of
// each kind, each replaced by the page's next command of its kind. User-interface thread only.
class KvWebRequests final
{
    Q_DISABLE_COPY_MOVE(KvWebRequests)

public:
    struct Create {
        QString userToken;
        QString meetingAccount;
        QString password;
        QStringList userIds;
        QMap<QString, QString> members; // SIP number -> user name
        QString subject;
        int kind = 2;
    };
    struct Join {
        QString userToken;
        QString meetingAccount;
        QString password;
        QString nickName;
        QString meetingId;
        QString meetingPassword;
    };
    struct SignIn {
        QString userToken;
        QString meetingAccount;
        QString password;
        QString nickName;
    };

    static KvWebRequests &instance();

    std::optional<Create> create;
    std::optional<Join> join;
    std::optional<SignIn> signIn;

    // True when a request of any kind waits.
    bool anyPending() const;
    // The meeting account of the first pending request (create, join, sign-in in that order);
    // false when none waits.
    bool pendingAccount(QString *account, QString *password) const;

    void reset();

private:
    KvWebRequests() = default;
};
