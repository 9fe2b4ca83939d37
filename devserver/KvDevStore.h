#pragma once

#include "KvDevDatabase.h"
#include "KvDevPage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <mutex>

// Failure of a store operation: the envelope's resultCode and a message for the user. Ok when code is 0.
struct KvDevError
{
    int code = 0;
    QString message;
    bool ok() const { return code == 0; }
};

// The backend's data in SQLite: companies, people, directory, meeting accounts, plans, tokens, codes and
// conferences. Every public call is serialised by one lock, so request threads may call it freely.
class KvDevStore final
{
public:
    static constexpr qint64 kDefaultTokenLifetime = 8 * 3600;
    static constexpr qint64 kCodeLifetime = 10 * 60;
    // One code per address in this time; a repeat within it sends nothing new.
    static constexpr qint64 kDefaultCodeInterval = 60;
    // Wrong codes a user may give before every code of his is void.
    static constexpr int kMaxWrongCodes = 5;
    // Result codes of refusals; 401 and 500 are kept for an expired token and a server fault.
    static constexpr int kBadRequest = 400;
    static constexpr int kForbidden = 403;
    static constexpr int kNotFound = 404;
    static constexpr int kSignInRefused = 1001;

    KvDevStore() = default;
    Q_DISABLE_COPY_MOVE(KvDevStore)

    // Opens (and on first use creates and seeds) the database; writes the seed pictures below storageDir.
    bool open(const QString& dbPath, const QString& storageDir, QString* error);
    bool reset();

    // Base URL of the object storage, used to build picture URLs in answers.
    void setDownloadBase(const QString& base);
    void setTokenLifetime(qint64 seconds);
    qint64 tokenLifetime() const;
    void setCodeInterval(qint64 seconds);
    qint64 codeInterval() const;

    // Sign-in by MD5 password digest or by a verification code sent to the user's phone or e-mail. The
    // kMaxWrongCodes-th wrong code in a row voids all of the user's codes; a right one starts the count anew.
    KvDevError signIn(const QString& account, const QString& passwordMd5, const QString& verifyCode, QString* userId);
    QString issueToken(const QString& userId);
    // The user of a live token, or empty.
    QString userForToken(const QString& token);
    void revokeToken(const QString& token);
    // Expires one token, all tokens of one account, or every token; returns how many.
    int expireTokens(const QString& token, const QString& account);

    // A new code for the address, which voids its earlier ones; empty (nothing sent) when the address had
    // one within the code interval.
    QString createCode(const QString& address);
    QJsonArray codes();

    QJsonObject user(const QString& userId, const QString& token);
    QJsonObject servicePlan(const QString& userId);
    QJsonArray meetingAccounts(const QString& userId, bool withSelf);
    // The caller's own directory: his company's departments (none for a personal account), his groups and
    // his contacts.
    QJsonArray departments(const QString& userId, const QString& name, const KvDevPage& page);
    QJsonArray groups(const QString& userId, const QString& name, const KvDevPage& page);
    QJsonArray relations(const QString& userId, const QString& name, const KvDevPage& page);
    // Whether the caller may name these people (as attendees, participants, recipients): himself, his
    // company's people unless his account is personal, his contacts and his groups' members.
    // 400 for an unknown id, 403 for someone else's.
    KvDevError mayName(const QString& userId, const QStringList& otherIds);

    // Conferences. A caller is "in" a conference when he chairs it, is one of its attendees, or gave its
    // password to meetingPassword(); the paths a meeting needs once joined accept only such callers (403).
    KvDevError book(const QString& userId, const QString& startTime, const QString& subject,
                    const QString& mediaTypes, const QStringList& attendeeIds, QJsonObject* booking);
    // Marks a conference the caller is in as running and makes him an attendee; an id unknown here is an
    // instant meeting the meeting engine made, recorded with the caller as its chair.
    KvDevError saveConference(const QString& userId, const QString& conferenceId);
    // The chair ends it; anyone else in it is answered without a change, since every participant's client
    // reports the end.
    KvDevError finishConference(const QString& userId, const QString& conferenceId);
    // The user's open conferences, by ascending start time.
    QJsonArray myMeetings(const QString& userId);
    // Checks the password given for joining: the chair or guest password admits the caller and is answered;
    // anyone already in it gets his own role's password whatever he gave. An instant meeting's password
    // lives in the meeting engine only: any non-empty one is echoed and admits.
    KvDevError meetingPassword(const QString& userId, const QString& conferenceId, const QString& given,
                               QString* password);
    KvDevError realTimeAttendees(const QString& userId, const QString& conferenceId, QJsonArray* list);
    KvDevError refreshSize(const QString& userId, const QString& conferenceId, int* size);
    KvDevError addParticipants(const QString& userId, const QString& conferenceId, const QStringList& userIds);
    // One tick of the client's meeting-time timer: three minutes of the plan are used.
    void useMeetingMinutes(const QString& userId, int minutes);

private:
    bool createSchema();
    bool seed();
    void reseedConferences();
    QJsonObject userRecord(const KvDevDatabase::Row& row, const QString& token);
    QJsonObject meetingAccountRecord(const KvDevDatabase::Row& row);
    QJsonObject conferenceRecord(const KvDevDatabase::Row& row, const QString& userId);
    QString pictureUrl(const QString& key) const;
    QString companyOf(const QString& userId);
    bool isPersonal(const QString& userId);
    // 404 for an unknown conference, 403 when the caller is not in it.
    KvDevError checkInConference(const QString& userId, const QString& conferenceId);
    QString newConferenceId();

    mutable std::recursive_mutex m_lock;
    KvDevDatabase m_db;
    QString m_storageDir;
    QString m_downloadBase;
    qint64 m_tokenLifetime = kDefaultTokenLifetime;
    qint64 m_codeInterval = kDefaultCodeInterval;
};
