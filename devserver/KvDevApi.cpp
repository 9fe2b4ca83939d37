/*
 * Answers the client's HTTP API for a development server. handle() refuses oversized bodies and
 * sends sign-in and the version check to their own handlers, since neither reads a JSON body. It
 * parses every other body as a JSON object, and for token paths turns the usertoken header into a
 * user id through KvDevStore. route() then picks a handler by the part after "/v01/". Handlers
 * read members through Fields, leave state and rules to the store, and answer with a code, a
 * message and a payload. The upgrade offer set by announceUpgrade() sits under m_upgradeLock and
 * is spent by the next version check.
 */
#include "KvDevApi.h"

#include "KvDevCrypto.h"
#include "KvDevPage.h"
#include "KvDevStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>

namespace {

const QString kOauth = QStringLiteral("/api/oauth/v01/");
const QString kThird = QStringLiteral("/api/third/v01/");
const QString kConsole = QStringLiteral("/api/console/v01/");
// The version offered whenever an upgrade has been announced, whatever version the client sent.
const QString kNewVersion = QStringLiteral("1.0.2");
// The "status" of a version answer that offers nothing.
const int kNoUpgradeStatus = 2;
// The same answer whether or not a new code went out, so a repeat tells nothing about the interval.
const QString kCodeSent = QStringLiteral("The verification code has been sent.");
// When the request names no size, meeting lists default to pages of 1000 and directory lists to
// pages of 10.
const int kDefaultMeetingPageSize = 1000;
const int kDefaultDirectoryPageSize = 10;

// Paths answered without a user token; handle() checks no token for them.
const QSet<QString> kPublicPaths{
    kOauth + QStringLiteral("getRSAPublicKey.do"), kOauth + QStringLiteral("login.do"),
    kThird + QStringLiteral("sendMessage.do"), kThird + QStringLiteral("sendMail.do"),
    kConsole + QStringLiteral("isUpdateVersion.do")};

// Paths that need a usertoken header the store knows; anything else is refused with kTokenExpired
// before routing.
const QSet<QString> kTokenPaths{
    kOauth + QStringLiteral("logout.do"), kOauth + QStringLiteral("checkAccessToken.do"),
    kOauth + QStringLiteral("userserviceplan.do"), kOauth + QStringLiteral("listMeetingAccountByUserId.do"),
    kOauth + QStringLiteral("engineMeetingLogin.do"), kOauth + QStringLiteral("hloginSuccess.do"),
    kOauth + QStringLiteral("saveLog.do"), kOauth + QStringLiteral("conferencesave.do"),
    kOauth + QStringLiteral("conferences.do"), kOauth + QStringLiteral("conferencefinish.do"),
    kOauth + QStringLiteral("engineMeeting/list.do"), kOauth + QStringLiteral("realTimeInfo.do"),
    kOauth + QStringLiteral("refreshConferenceSize.do"), kOauth + QStringLiteral("updateTime.do"),
    kOauth + QStringLiteral("sendMeetingTip.do"), kOauth + QStringLiteral("hparticipants.do"),
    kOauth + QStringLiteral("listMeetingDepartmentUser.do"), kOauth + QStringLiteral("listRelation.do"),
    kOauth + QStringLiteral("listMeetingGroupUser.do")};

// Paths for which answersCodeAsText() is true; membership here changes nothing in the handling
// within this file.
const QSet<QString> kTextCodePaths{
    kOauth + QStringLiteral("checkAccessToken.do"), kOauth + QStringLiteral("engineMeeting/list.do"),
    kOauth + QStringLiteral("listRelation.do"), kOauth + QStringLiteral("conferences.do"),
    kOauth + QStringLiteral("hparticipants.do"), kOauth + QStringLiteral("updateTime.do"),
    kThird + QStringLiteral("sendMail.do"), kConsole + QStringLiteral("isUpdateVersion.do")};

using Answer = KvDevApi::Answer;

// Success always carries code 200; the payload defaults to an empty object.
Answer ok(const QString& message, const QJsonObject& payload = {})
{
    return {200, message, payload};
}

Answer refuse(int code, const QString& message)
{
    return {code, message, {}};
}

// Carries the store's code and message over unchanged, with an empty payload.
Answer refuse(const KvDevError& e)
{
    return {e.code, e.message, {}};
}

// Reads members of a request body and remembers the first problem, so a handler reads all it needs
// and then checks once.
class Fields
{
public:
    explicit Fields(const QJsonObject& o) : m_o(o) {}

    // A missing or null member gives an empty text and is a problem only when required. A non-text
    // is always a problem, and an empty text is one only when required. For example, text("title",
    // false) fails on {"title": 5} but returns "" with no problem on {}.
    QString text(const char* key, bool required = true)
    {
        const QJsonValue v = m_o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) {
            if (required)
                fail(QStringLiteral("The member \"%1\" is missing.").arg(QLatin1String(key)));
            return {};
        }
        if (!v.isString()) {
            fail(QStringLiteral("The member \"%1\" must be a text.").arg(QLatin1String(key)));
            return {};
        }
        if (required && v.toString().isEmpty())
            fail(QStringLiteral("The member \"%1\" is empty.").arg(QLatin1String(key)));
        return v.toString();
    }

    // A missing or null member gives the fallback without a problem. A value that is not a whole
    // number, such as 2.5 or "3", is a problem and also gives the fallback.
    int number(const char* key, int fallback)
    {
        const QJsonValue v = m_o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return fallback;
        // The int value of 2.5 differs from 2.5, so comparing the double with its int value
        // rejects fractions.
        if (!v.isDouble() || v.toDouble() != static_cast<double>(v.toInt())) {
            fail(QStringLiteral("The member \"%1\" must be a whole number.").arg(QLatin1String(key)));
            return fallback;
        }
        return v.toInt();
    }

    // Unlike text(), a missing array is always a problem. An empty array passes, so callers that
    // need an entry check for that themselves. One non-text element refuses the whole array and
    // gives an empty list.
    QStringList texts(const char* key)
    {
        const QJsonValue v = m_o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) {
            fail(QStringLiteral("The member \"%1\" is missing.").arg(QLatin1String(key)));
            return {};
        }
        if (!v.isArray()) {
            fail(QStringLiteral("The member \"%1\" must be an array of texts.").arg(QLatin1String(key)));
            return {};
        }
        QStringList out;
        for (const QJsonValue& e : v.toArray()) {
            if (!e.isString()) {
                fail(QStringLiteral("The member \"%1\" must be an array of texts.").arg(QLatin1String(key)));
                return {};
            }
            out << e.toString();
        }
        return out;
    }

    QJsonValue value(const char* key) const { return m_o.value(QLatin1String(key)); }
    // Only the first message is kept, so the answer names the earliest problem in reading order.
    void fail(const QString& message)
    {
        if (m_error.isEmpty())
            m_error = message;
    }
    bool good() const { return m_error.isEmpty(); }
    Answer error() const { return refuse(KvDevStore::kBadRequest, m_error); }

private:
    // This is a reference, so a Fields object must not outlive the JSON object it was built from.
    const QJsonObject& m_o;
    QString m_error;
};

// Writes the line to standard output with a fixed prefix and flushes at once, so it appears even
// when output is buffered; returns the text unchanged.
QString show(const QString& text)
{
    std::printf("kv-devserver: %s\n", text.toUtf8().constData());
    std::fflush(stdout);
    return text;
}

// Reads a page request; false with the answer to give when the page cannot exist.
bool readPage(Fields& f, const char* indexKey, const char* sizeKey, int defaultSize, KvDevPage* page, Answer* refusal)
{
    // The index defaults to 1. Both numbers are read before the check, so a bad index is reported
    // ahead of a bad size.
    const int index = f.number(indexKey, 1);
    const int size = f.number(sizeKey, defaultSize);
    if (!f.good()) {
        *refusal = f.error();
        return false;
    }
    QString error;
    // Whether index and size form a page is left to KvDevPage::make(); its message becomes a
    // kBadRequest refusal.
    if (!KvDevPage::make(index, size, page, &error)) {
        *refusal = refuse(KvDevStore::kBadRequest, error);
        return false;
    }
    return true;
}

} // namespace

KvDevApi::KvDevApi(KvDevStore& store, const KvDevCrypto& crypto) : m_store(store), m_crypto(crypto) {}

bool KvDevApi::isApiPath(const QString& path)
{
    return kPublicPaths.contains(path) || kTokenPaths.contains(path);
}

bool KvDevApi::answersCodeAsText(const QString& path)
{
    return kTextCodePaths.contains(path);
}

KvDevApi::Answer KvDevApi::handle(const QString& path, const QMap<QString, QString>& headers, const QByteArray& body)
{
    // The size limit is checked first, for every path including sign-in.
    if (body.size() > kMaxBodyBytes)
        return refuse(kTooLarge, QStringLiteral("The request body is too large (%1 bytes; the limit is %2 bytes).")
                                     .arg(body.size()).arg(kMaxBodyBytes));
    // Sign-in reads an encrypted form, not JSON, and the version check reads only headers. Both
    // therefore run before the JSON parse and without a token check.
    if (path == kOauth + QStringLiteral("login.do"))
        return signIn(body);
    if (path == kConsole + QStringLiteral("isUpdateVersion.do"))
        return versionCheck(headers);

    QJsonObject object;
    // An empty or whitespace-only body counts as an empty object, so handlers then report their
    // required members as missing.
    if (!body.trimmed().isEmpty()) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
        if (error.error != QJsonParseError::NoError)
            return refuse(KvDevStore::kBadRequest,
                          QStringLiteral("The request body is not valid JSON: %1 at offset %2.")
                              .arg(error.errorString()).arg(error.offset));
        if (!doc.isObject())
            return refuse(KvDevStore::kBadRequest, QStringLiteral("The request body must be a JSON object."));
        object = doc.object();
    }

    QString userId;
    const QString token = headers.value(QStringLiteral("usertoken"));
    // For token paths, an empty user id means the store does not know the token. The message tells
    // a missing header apart from an unknown token, and both get kTokenExpired.
    if (kTokenPaths.contains(path)) {
        userId = m_store.userForToken(token);
        if (userId.isEmpty())
            return refuse(kTokenExpired, token.isEmpty() ? QStringLiteral("The user token is missing.")
                                                         : QStringLiteral("The user token has expired."));
    }
    // Public paths reach route() with an empty user id; the token is passed on for sign-out and
    // for the user answer.
    return route(path, userId, token, object);
}

KvDevApi::Answer KvDevApi::signIn(const QByteArray& body)
{
    // The form is the percent-encoded base64 of the RSA-encrypted sign-in JSON, with no field name.
    const QByteArray base64 = QByteArray::fromPercentEncoding(body.trimmed());
    // A decoded form that starts with "{" is plain JSON sent without encryption.
    if (base64.isEmpty() || base64.startsWith('{'))
        return refuse(KvDevStore::kBadRequest,
                      QStringLiteral("The sign-in form is not encrypted; fetch the public key and try again."));
    QByteArray plain;
    if (!m_crypto.decryptSignIn(base64, &plain))
        return refuse(KvDevStore::kBadRequest,
                      QStringLiteral("The sign-in form could not be decrypted; fetch the public key and try again."));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(plain, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return refuse(KvDevStore::kBadRequest, QStringLiteral("The sign-in form is not a JSON object."));
    const QJsonObject form = doc.object();
    Fields f(form);
    const QString account = f.text("account");
    // Password and verification code are both optional here; the store decides which combination
    // signs the account in.
    const QString password = f.text("password", false);
    const QString code = f.text("verifyCode", false);
    if (!f.good())
        return f.error();
    // Exactly 32 lowercase hexadecimal characters are accepted, so an uppercase digest or a plain
    // password is refused.
    static const QRegularExpression md5(QStringLiteral("^[0-9a-f]{32}$"));
    if (!password.isEmpty() && !md5.match(password).hasMatch())
        return refuse(KvDevStore::kBadRequest, QStringLiteral("The password must be sent as its MD5 digest."));
    QString userId;
    const KvDevError e = m_store.signIn(account, password, code, &userId);
    if (!e.ok())
        return refuse(e);
    // A token is issued only after the store has accepted the sign-in, and the answer is the
    // store's user record for that token.
    const QString token = m_store.issueToken(userId);
    return ok(QStringLiteral("Signed in."), m_store.user(userId, token));
}

void KvDevApi::sendCode(const QString& address, const QString& channel)
{
    // An empty code means the store refused a new one because the last went out less than
    // codeInterval() seconds ago. In both cases only the console hears of it.
    const QString code = m_store.createCode(address);
    if (code.isEmpty())
        show(QStringLiteral("no new verification code for %1: one went out less than %2 s ago")
                 .arg(address).arg(m_store.codeInterval()));
    else
        show(QStringLiteral("verification code %1 sent by %2 to %3").arg(code, channel, address));
}

KvDevApi::Answer KvDevApi::versionCheck(const QMap<QString, QString>& headers)
{
    // A missing or empty appversion header refuses the check before the lock is taken.
    if (headers.value(QStringLiteral("appversion")).isEmpty())
        return refuse(KvDevStore::kBadRequest, QStringLiteral("The appVersion header is missing."));
    std::lock_guard<std::mutex> lock(m_upgradeLock);
    // The default answer is kNoUpgradeStatus, no URL, and the client's own version echoed back.
    QJsonObject payload{{QStringLiteral("status"), kNoUpgradeStatus}, {QStringLiteral("url"), QString()},
                        {QStringLiteral("version"), headers.value(QStringLiteral("appversion"))}};
    if (m_upgrade != Upgrade::None) {
        // Status 1 marks a required upgrade and 0 an optional one.
        payload = QJsonObject{{QStringLiteral("status"), m_upgrade == Upgrade::Required ? 1 : 0},
                              {QStringLiteral("url"), m_packageUrl},
                              {QStringLiteral("version"), kNewVersion}};
        show(QStringLiteral("announced the %1 upgrade %2 (the next check answers \"no upgrade\")")
                 .arg(upgradeName(m_upgrade), m_packageUrl));
        // The client's version never changes, so the restarted client must not be offered it again.
        m_upgrade = Upgrade::None;
    }
    return ok(QStringLiteral("success"), payload);
}

KvDevApi::Answer KvDevApi::route(const QString& path, const QString& userId, const QString& token,
                                 const QJsonObject& body)
{
    // The handler name is everything after "/v01/", and 5 is that marker's length. For example,
    // "/api/oauth/v01/engineMeeting/list.do" gives "engineMeeting/list.do".
    const QString name = path.mid(path.indexOf(QStringLiteral("/v01/")) + 5);
    Fields f(body);

    if (name == QStringLiteral("getRSAPublicKey.do"))
        return ok(QStringLiteral("success"),
                  {{QStringLiteral("keyword"), QString::fromLatin1(m_crypto.signInPublicKey())}});

    if (name == QStringLiteral("sendMessage.do")) {
        const QString sendee = f.text("sendee");
        // Read only so that a non-text templateId is refused; its value is not used.
        f.text("templateId", false);
        if (!f.good())
            return f.error();
        // The pattern is an optional "+", a digit, then 4 to 19 digits, spaces or hyphens. So "+49
        // 30 1234" passes, while "1234" is one character too short.
        static const QRegularExpression phone(QStringLiteral("^\\+?[0-9][0-9 -]{4,19}$"));
        if (!phone.match(sendee).hasMatch())
            return refuse(KvDevStore::kBadRequest, QStringLiteral("\"%1\" is not a telephone number.").arg(sendee));
        sendCode(sendee, QStringLiteral("text message"));
        return ok(kCodeSent);
    }
    if (name == QStringLiteral("sendMail.do")) {
        const QStringList addresses = f.texts("listSendee");
        f.text("title", false);
        if (!f.good())
            return f.error();
        // texts() accepts an empty array, so an empty list is refused here.
        if (addresses.isEmpty())
            return refuse(KvDevStore::kBadRequest, QStringLiteral("The member \"listSendee\" is empty."));
        // Every address is checked before any code is sent, so one bad address means none are
        // sent.
        for (const QString& a : addresses) {
            // Only the "@" is checked: "a@b" passes, while "@b" and "a@" do not.
            if (!a.contains(QLatin1Char('@')) || a.startsWith(QLatin1Char('@')) || a.endsWith(QLatin1Char('@')))
                return refuse(KvDevStore::kBadRequest, QStringLiteral("\"%1\" is not an e-mail address.").arg(a));
        }
        for (const QString& a : addresses)
            sendCode(a, QStringLiteral("e-mail"));
        return ok(kCodeSent);
    }
    if (name == QStringLiteral("checkAccessToken.do"))
        return ok(QStringLiteral("The token is valid."), m_store.user(userId, token));
    if (name == QStringLiteral("logout.do")) {
        m_store.revokeToken(token);
        return ok(QStringLiteral("Signed out."));
    }
    if (name == QStringLiteral("saveLog.do")) {
        // Only the type of userFrom is checked; the log itself is not kept.
        f.number("userFrom", 0);
        return f.good() ? ok(QStringLiteral("success")) : f.error();
    }
    if (name == QStringLiteral("hloginSuccess.do"))
        return ok(QStringLiteral("success"));
    if (name == QStringLiteral("userserviceplan.do")) {
        // Every member is a text parameter; "userId" asks for another user's plan.
        for (auto it = body.begin(); it != body.end(); ++it) {
            // A non-text userId, such as {"userId": 7}, is refused here as well.
            if (!it.value().isString())
                return refuse(KvDevStore::kBadRequest, QStringLiteral("The member \"%1\" must be a text.").arg(it.key()));
        }
        // Only the caller's own plan: "userId" may name no one else.
        const QString other = body.value(QStringLiteral("userId")).toString();
        if (!other.isEmpty() && other != userId)
            return refuse(KvDevStore::kForbidden, QStringLiteral("The service plan of another user is not yours to read."));
        const QJsonObject plan = m_store.servicePlan(userId);
        // An empty plan from the store gives kNotFound.
        if (plan.isEmpty())
            return refuse(KvDevStore::kNotFound, QStringLiteral("No service plan was found."));
        return ok(QStringLiteral("success"), plan);
    }
    if (name == QStringLiteral("listMeetingAccountByUserId.do")) {
        const QJsonValue self = f.value("needself");
        // needself may be missing, a number or a boolean; a text or any other type is refused.
        if (!self.isUndefined() && !self.isDouble() && !self.isBool())
            return refuse(KvDevStore::kBadRequest, QStringLiteral("The member \"needself\" must be 0 or 1."));
        // true or exactly 1 asks for the caller too. 0, 2 or a missing member do not, because
        // toInt() of an absent value is 0.
        const bool withSelf = self.isBool() ? self.toBool() : self.toInt() == 1;
        return ok(QStringLiteral("success"), {{QStringLiteral("list"), m_store.meetingAccounts(userId, withSelf)}});
    }
    if (name == QStringLiteral("engineMeetingLogin.do")) {
        const QString id = f.text("conferenceid");
        const QString given = f.text("passWord", false);
        if (!f.good())
            return f.error();
        QString password;
        // Whether the given password unlocks the meeting, and which password comes back, is up to
        // the store.
        const KvDevError e = m_store.meetingPassword(userId, id, given, &password);
        return e.ok() ? ok(QStringLiteral("success"), {{QStringLiteral("meetingPassword"), password}}) : refuse(e);
    }
    if (name == QStringLiteral("conferences.do")) {
        const QString start = f.text("startTime");
        const QString subject = f.text("subject");
        const QString media = f.text("mediaTypes");
        const QJsonValue config = f.value("confConfigInfo");
        // confConfigInfo is only type-checked; its content is not passed to the store.
        if (!config.isUndefined() && !config.isObject())
            f.fail(QStringLiteral("The member \"confConfigInfo\" must be an object."));
        const QJsonValue attendees = f.value("attendees");
        QStringList ids;
        if (!attendees.isUndefined() && !attendees.isArray())
            f.fail(QStringLiteral("The member \"attendees\" must be an array."));
        // A missing attendees member yields an empty array. An element that is not an object has
        // no kiravoUserId and fails, and checking stops at the first bad attendee.
        for (const QJsonValue& a : attendees.toArray()) {
            const QJsonValue id = a.toObject().value(QStringLiteral("kiravoUserId"));
            if (!id.isString() || id.toString().isEmpty()) {
                f.fail(QStringLiteral("Every attendee needs a \"kiravoUserId\" text."));
                break;
            }
            ids << id.toString();
        }
        if (!f.good())
            return f.error();
        QJsonObject booking;
        const KvDevError e = m_store.book(userId, start, subject, media, ids, &booking);
        if (!e.ok())
            return refuse(e);
        // The booking is nested under "data", beside the caller's id as "useruuid".
        return ok(QStringLiteral("The meeting has been booked."),
                  {{QStringLiteral("data"), booking}, {QStringLiteral("useruuid"), userId}});
    }
    // These four paths share the required conferenceid member.
    if (name == QStringLiteral("conferencesave.do") || name == QStringLiteral("conferencefinish.do")
        || name == QStringLiteral("realTimeInfo.do") || name == QStringLiteral("refreshConferenceSize.do")) {
        const QString id = f.text("conferenceid");
        if (!f.good())
            return f.error();
        if (name == QStringLiteral("conferencesave.do")) {
            const KvDevError e = m_store.saveConference(userId, id);
            return e.ok() ? ok(QStringLiteral("success")) : refuse(e);
        }
        if (name == QStringLiteral("conferencefinish.do")) {
            const KvDevError e = m_store.finishConference(userId, id);
            return e.ok() ? ok(QStringLiteral("success")) : refuse(e);
        }
        if (name == QStringLiteral("realTimeInfo.do")) {
            QJsonArray list;
            const KvDevError e = m_store.realTimeAttendees(userId, id, &list);
            return e.ok() ? ok(QStringLiteral("success"), {{QStringLiteral("list"), list}}) : refuse(e);
        }
        // The one remaining path here is refreshConferenceSize.do.
        int size = 0;
        const KvDevError e = m_store.refreshSize(userId, id, &size);
        return e.ok() ? ok(QStringLiteral("success"), {{QStringLiteral("size"), size}}) : refuse(e);
    }
    if (name == QStringLiteral("hparticipants.do")) {
        const QString id = f.text("conferenceid");
        const QStringList participants = f.texts("participants");
        if (!f.good())
            return f.error();
        const KvDevError e = m_store.addParticipants(userId, id, participants);
        return e.ok() ? ok(QStringLiteral("success")) : refuse(e);
    }
    if (name == QStringLiteral("sendMeetingTip.do")) {
        const QStringList users = f.texts("userIdList");
        const QString meeting = f.text("meetingId");
        const QString password = f.text("meetingPassword", false);
        if (!f.good())
            return f.error();
        // The store must allow the caller to name every listed user before the tip is printed.
        // Nothing goes beyond the console.
        const KvDevError e = m_store.mayName(userId, users);
        if (!e.ok())
            return refuse(e);
        show(QStringLiteral("meeting tip for %1 (password \"%2\") sent to %3")
                 .arg(meeting, password, users.join(QStringLiteral(", "))));
        return ok(QStringLiteral("success"));
    }
    if (name == QStringLiteral("updateTime.do")) {
        // Each call hands kMeetingTickMinutes to the store's minute count for the caller, whatever
        // the body holds.
        m_store.useMeetingMinutes(userId, kMeetingTickMinutes);
        return ok(QStringLiteral("success"));
    }
    if (name == QStringLiteral("engineMeeting/list.do")) {
        const QString sort = f.text("sortType", false);
        // queryConfMode is read only to refuse a non-text value.
        f.text("queryConfMode", false);
        KvDevPage page;
        Answer refusal;
        if (!readPage(f, "pageIndex", "pageSize", kDefaultMeetingPageSize, &page, &refusal))
            return refusal;
        // The page is checked before the sort type, so a request wrong in both reports the page.
        if (!sort.isEmpty() && sort != QStringLiteral("ASC_StartTIME") && sort != QStringLiteral("DESC_StartTIME"))
            return refuse(KvDevStore::kBadRequest, QStringLiteral("Unknown sortType \"%1\".").arg(sort));
        QJsonArray all = m_store.myMeetings(userId);
        // DESC returns the store's list in reverse; ASC and no sort keep the store's order.
        if (sort == QStringLiteral("DESC_StartTIME")) {
            QJsonArray reversed;
            for (int i = all.size() - 1; i >= 0; --i)
                reversed.append(all.at(i));
            all = reversed;
        }
        QJsonArray entries;
        // Example: with 25 meetings, page.offset 10 and size 10, the entries are items 10 to 19,
        // while totalCount stays 25.
        for (int i = page.offset; i < all.size() && entries.size() < page.size; ++i)
            entries.append(all.at(i));
        return ok(QStringLiteral("success"),
                  {{QStringLiteral("data"), QJsonObject{{QStringLiteral("totalCount"), all.size()},
                                                        {QStringLiteral("pageIndex"), page.index},
                                                        {QStringLiteral("pageSize"), page.size},
                                                        {QStringLiteral("data"), entries}}}});
    }
    if (name == QStringLiteral("listMeetingDepartmentUser.do") || name == QStringLiteral("listMeetingGroupUser.do")
        || name == QStringLiteral("listRelation.do")) {
        f.text("dataType", false);
        const QString filter = f.text("name", false);
        KvDevPage page;
        Answer refusal;
        if (!readPage(f, "pageNo", "pageSize", kDefaultDirectoryPageSize, &page, &refusal))
            return refusal;
        QJsonArray list;
        if (name == QStringLiteral("listMeetingDepartmentUser.do"))
            list = m_store.departments(userId, filter, page);
        else if (name == QStringLiteral("listMeetingGroupUser.do"))
            list = m_store.groups(userId, filter, page);
        else
            list = m_store.relations(userId, filter, page);
        // Here totalCount counts the entries returned, not all matches.
        return ok(QStringLiteral("success"), {{QStringLiteral("list"), list}, {QStringLiteral("totalCount"), list.size()}});
    }
    // A path that passed the checks in handle() but matches no handler gets kNotFound.
    return refuse(KvDevStore::kNotFound, QStringLiteral("Unknown path %1.").arg(path));
}

void KvDevApi::announceUpgrade(Upgrade mode, const QString& packageUrl)
{
    // This is the same lock the version check takes, so an announcement never interleaves with the
    // answer that spends it.
    std::lock_guard<std::mutex> lock(m_upgradeLock);
    m_upgrade = mode;
    // Announcing None also clears the package URL.
    m_packageUrl = mode == Upgrade::None ? QString() : packageUrl;
}

KvDevApi::Upgrade KvDevApi::upgradeMode() const
{
    std::lock_guard<std::mutex> lock(m_upgradeLock);
    return m_upgrade;
}

QString KvDevApi::upgradePackageUrl() const
{
    std::lock_guard<std::mutex> lock(m_upgradeLock);
    return m_packageUrl;
}

QString KvDevApi::upgradeName(Upgrade mode)
{
    // Any value not matched above falls through to "none".
    switch (mode) {
    case Upgrade::Optional:
        return QStringLiteral("optional");
    case Upgrade::Required:
        return QStringLiteral("required");
    case Upgrade::None:
        break;
    }
    return QStringLiteral("none");
}

bool KvDevApi::parseUpgrade(const QString& text, Upgrade* mode)
{
    // The match is exact and case-sensitive on the three names; mode is left untouched when
    // nothing matches.
    for (Upgrade m : {Upgrade::None, Upgrade::Optional, Upgrade::Required}) {
        if (text == upgradeName(m)) {
            *mode = m;
            return true;
        }
    }
    return false;
}
