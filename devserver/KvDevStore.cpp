/*
 * Keeps the reference backend's data in the database behind m_db and answers the API layer with
 * JSON and KvDevError results. It covers sign-in, tokens, verification codes, the directory,
 * service plans and conferences. open() must run first: it creates the schema and seeds a demo
 * company of sixty people, a personal account and a lapsed company, but only when users is empty.
 * Both open() and reset() then move the generated conferences ahead of the current time. Methods
 * that touch the database take the recursive m_lock; the helpers reached only from them (seed,
 * reseedConferences, companyOf, isPersonal, newConferenceId and the record builders) run under
 * that hold, so nested calls such as book, servicePlan, companyOf relock without deadlock. Who may
 * see or change a conference depends on three things: the chair column, conference_attendees and
 * conference_admissions.
 */
#include "KvDevStore.h"

#include "KvDevPictures.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTimeZone>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Created with IF NOT EXISTS on every open, so an existing database keeps its rows. Plans are
// keyed by company, one per company. The attendee and admission tables have composite keys, which
// is what lets the INSERT OR IGNORE calls below skip a person already listed. The seeded column
// marks the generated demo conferences, which reseedConferences replaces; booked and instant
// meetings carry 0.
const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS companies(id TEXT PRIMARY KEY, name TEXT, profile TEXT, logo TEXT);
CREATE TABLE IF NOT EXISTS plans(company_id TEXT PRIMARY KEY, plan_id TEXT, name TEXT,
    call_duration INTEGER, call_duration_all INTEGER, people_number INTEGER, people_number_all INTEGER,
    room_quantity_all INTEGER, account_quantity INTEGER, account_quantity_all INTEGER,
    time_start INTEGER, time_expires INTEGER, validity_period INTEGER);
CREATE TABLE IF NOT EXISTS users(id TEXT PRIMARY KEY, account TEXT UNIQUE, password_md5 TEXT, user_name TEXT,
    email TEXT, phone TEXT, certification TEXT, company_id TEXT, status INTEGER, icon TEXT, user_code TEXT,
    created TEXT, logon TEXT);
CREATE TABLE IF NOT EXISTS meeting_accounts(id TEXT PRIMARY KEY, user_id TEXT, account TEXT, password TEXT,
    sip TEXT, access_number TEXT, host TEXT, port TEXT, status INTEGER);
CREATE TABLE IF NOT EXISTS departments(id TEXT PRIMARY KEY, company_id TEXT, name TEXT, sort INTEGER);
CREATE TABLE IF NOT EXISTS department_members(department_id TEXT, user_id TEXT, sort INTEGER);
CREATE TABLE IF NOT EXISTS meeting_groups(id TEXT PRIMARY KEY, owner_id TEXT, name TEXT, sort INTEGER);
CREATE TABLE IF NOT EXISTS group_members(group_id TEXT, user_id TEXT, sort INTEGER);
CREATE TABLE IF NOT EXISTS relations(owner_id TEXT, user_id TEXT, sort INTEGER);
CREATE TABLE IF NOT EXISTS tokens(token TEXT PRIMARY KEY, user_id TEXT, expires_at INTEGER);
CREATE TABLE IF NOT EXISTS codes(address TEXT, code TEXT, created_at INTEGER, used INTEGER DEFAULT 0);
CREATE TABLE IF NOT EXISTS conferences(id TEXT PRIMARY KEY, subject TEXT, chair_id TEXT, start_utc INTEGER,
    end_utc INTEGER, media_types TEXT, state TEXT, chair_password TEXT, guest_password TEXT,
    access_number TEXT, seeded INTEGER DEFAULT 0);
CREATE TABLE IF NOT EXISTS conference_attendees(conference_id TEXT, user_id TEXT, sort INTEGER,
    PRIMARY KEY(conference_id, user_id));
CREATE TABLE IF NOT EXISTS conference_admissions(conference_id TEXT, user_id TEXT, PRIMARY KEY(conference_id, user_id));
CREATE TABLE IF NOT EXISTS code_failures(user_id TEXT PRIMARY KEY, wrong INTEGER);
)SQL";

// Every table reset() empties. A table added to kSchema but not here would keep its rows across a
// reset while seed writes its data again.
const char* const kTables[] = {"companies", "plans", "users", "meeting_accounts", "departments",
                               "department_members", "meeting_groups", "group_members", "relations", "tokens",
                               "codes", "conferences", "conference_attendees", "conference_admissions",
                               "code_failures"};

// Conference states as stored in conferences.state and sent to clients. A booking starts as
// kScheduled, saveConference moves it to kRunning and the chair's finishConference moves it to
// kFinished.
const QString kScheduled = QStringLiteral("Schedule");
const QString kRunning = QStringLiteral("Created");
const QString kFinished = QStringLiteral("Destroyed");
// Certification value that marks a personal account. isPersonal compares against it; such users
// get no department directory and may name only themselves, their contacts and members of their
// groups.
const QString kPersonal = QStringLiteral("PERSONAL");
// Every conference, whether seeded, booked or instant, ends one hour after its start.
const qint64 kDefaultMeetingSeconds = 3600;

// Name pools for the generated staff. seed indexes them with i % 20, (i * 7) % 14 and (i / 5) %
// 12, so the arrays must keep 20, 14 and 12 entries or the indexes run past the end.
const char* const kGivenNames[] = {"Alice", "Bruno", "Chloe", "Daniel", "Elena", "Felix", "Grace", "Hugo",
                                   "Ines", "Jonas", "Kira", "Liam", "Mara", "Noah", "Olivia", "Pavel",
                                   "Quinn", "Rosa", "Samir", "Tara"};
const char* const kFamilyNames[] = {"Berg", "Costa", "Duval", "Eriksen", "Fischer", "Garcia", "Hansen",
                                    "Ivanova", "Jensen", "Keller", "Lopez", "Moreau", "Novak", "Okafor"};
const char* const kChineseNames[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄强",
                                     "周婷", "吴昊", "徐丽", "孙杰"};
// Six names, matching the departments d1 to d6 that seed creates and the i % 6 spread of people
// over them.
const char* const kDepartments[] = {"Management", "Research & Development", "Sales", "Marketing",
                                    "Customer Service", "Finance"};

// Lower-case hex MD5 of the password's Latin-1 bytes, 32 characters. signIn compares the client's
// value to the stored one as an exact string, so the hash must arrive in the same lower-case hex
// form.
QString md5(const QString& password)
{
    return QString::fromLatin1(QCryptographicHash::hash(password.toLatin1(), QCryptographicHash::Md5).toHex());
}

qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Whole seconds in UTC, with no zone suffix or fraction; for example, 0 gives 1970-01-01T00:00:00.
QString isoUtc(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// E-mail addresses are kept in lower case, so one mailbox is one address for the code interval.
QString codeAddress(const QString& address)
{
    return address.contains(QLatin1Char('@')) ? address.toLower() : address;
}

// Each character is drawn separately, so leading zeros are kept; randomDigits(6) can yield 004217.
QString randomDigits(int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += QChar(u'0' + QRandomGenerator::system()->bounded(10));
    return out;
}

// Seed pictures come out the same every time: one already in place is kept, so a reset costs no work.
template<typename Make>
bool writePicture(const QString& path, Make make)
{
    // A file with any bytes counts as done, while an empty or missing one is written. QSaveFile
    // writes to a temporary file and only commit() replaces the target, so a failed write leaves
    // no partial picture that this size check would later accept.
    if (QFileInfo(path).size() > 0)
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray data = make();
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size() && f.commit();
}

} // namespace

// Opens the database, creates the schema and seeds an empty store inside one transaction. The
// seeded conferences are then moved ahead of now on every call. On failure it sets error and
// returns false; error is dereferenced without a check.
bool KvDevStore::open(const QString& dbPath, const QString& storageDir, QString* error)
{
    Lock lock(m_lock);
    // Set before seeding, because seed writes the avatar and logo files under this directory.
    m_storageDir = storageDir;
    if (!m_db.open(dbPath, error))
        return false;
    if (!createSchema()) {
        *error = m_db.lastError();
        return false;
    }
    // Seeding depends on users alone: a database that already has users keeps all its data, even
    // when other tables are empty.
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM users")).toInt() == 0) {
        m_db.script(QStringLiteral("BEGIN"));
        const bool seeded = seed();
        // ROLLBACK after a partial seed leaves users empty, so the next open tries seeding again.
        // Picture files already written stay on disk and are reused.
        m_db.script(seeded ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        if (!seeded) {
            *error = QStringLiteral("cannot seed the database: %1").arg(m_db.lastError());
            return false;
        }
    }
    // Runs on every open, so the three demo meetings lie hours ahead even in an old database file.
    reseedConferences();
    return true;
}

// Empties every table and seeds again in one transaction, returning false if any delete or the
// seed failed; ROLLBACK then restores the previous rows. Tokens and codes are emptied too, so a
// committed reset ends every session signed in before it.
bool KvDevStore::reset()
{
    Lock lock(m_lock);
    // One transaction: a failed reseed leaves the data as it was.
    m_db.script(QStringLiteral("BEGIN"));
    bool ok = true;
    for (const char* table : kTables)
        ok = m_db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))) && ok;
    ok = ok && seed();
    m_db.script(ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    // Called after COMMIT or ROLLBACK, outside the transaction, so the seeded meetings are
    // recreated either way.
    reseedConferences();
    return ok;
}

bool KvDevStore::createSchema()
{
    return m_db.script(QString::fromUtf8(kSchema));
}

void KvDevStore::setDownloadBase(const QString& base)
{
    Lock lock(m_lock);
    m_downloadBase = base;
}

void KvDevStore::setTokenLifetime(qint64 seconds)
{
    Lock lock(m_lock);
    // Negative values clamp to 0. With 0, a token expires in the second it is issued, and
    // userForToken's strict expires_at > now never matches it.
    m_tokenLifetime = qMax<qint64>(0, seconds);
}

qint64 KvDevStore::tokenLifetime() const
{
    Lock lock(m_lock);
    return m_tokenLifetime;
}

void KvDevStore::setCodeInterval(qint64 seconds)
{
    Lock lock(m_lock);
    // Clamped to 0, which lets createCode issue a new code on every request.
    m_codeInterval = qMax<qint64>(0, seconds);
}

qint64 KvDevStore::codeInterval() const
{
    Lock lock(m_lock);
    return m_codeInterval;
}

QString KvDevStore::pictureUrl(const QString& key) const
{
    // An empty key, as for people without a picture, yields an empty URL rather than the bare
    // base. Otherwise the result is base/key: a base B and key avatars/10001.png give
    // B/avatars/10001.png.
    return key.isEmpty() ? QString() : m_downloadBase + QLatin1Char('/') + key;
}

// Writes the demo data inside the transaction that open() or reset() started. Every insert runs
// even after one fails, because the exec lambda only folds each failure into ok, and ok decides
// commit or rollback.
bool KvDevStore::seed()
{
    bool ok = true;
    auto exec = [&](const QString& sql, const QVariantList& args) { ok = m_db.exec(sql, args) && ok; };

    // Plan times are stored in milliseconds since the epoch at UTC midnight. Both open plans run
    // from 1 January of this year to 31 December of next year. The lapsed plan ran from 1 January
    // of last year and ended 30 days before today.
    const QDate today = QDate::currentDate();
    const qint64 yearStart = QDateTime(QDate(today.year(), 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 nextYear = QDateTime(QDate(today.year() + 1, 12, 31), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 lastYear = QDateTime(QDate(today.year() - 1, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 lapsed = QDateTime(today.addDays(-30), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();

    const QString companySql = QStringLiteral("INSERT INTO companies VALUES(?,?,?,?)");
    exec(companySql, {QStringLiteral("c1"), QStringLiteral("Kiravo Demo Co."),
                      QStringLiteral("A demonstration company with six departments, used to try the client."),
                      QStringLiteral("logos/kiravo-demo.png")});
    // The personal company has no profile or logo, so clients receive empty strings for both.
    exec(companySql, {QStringLiteral("c2"), QStringLiteral("Personal"), QString(), QString()});
    exec(companySql, {QStringLiteral("c3"), QStringLiteral("Lapsed Trading Ltd."),
                      QStringLiteral("A company whose meeting plan has run out."), QStringLiteral("logos/lapsed.png")});

    const QString planSql = QStringLiteral("INSERT INTO plans VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // Values follow the plans column order: plan id, name, call_duration, call_duration_all,
    // people_number, people_number_all, room_quantity_all, account_quantity, account_quantity_all,
    // time_start, time_expires, validity_period.
    exec(planSql, {QStringLiteral("c1"), QStringLiteral("plan-enterprise-100"), QStringLiteral("Enterprise 100"),
                   58000, 60000, 100, 100, 10, 61, 100, yearStart, nextYear, 24});
    exec(planSql, {QStringLiteral("c2"), QStringLiteral("plan-personal-5"), QStringLiteral("Personal 5"),
                   600, 1000, 5, 5, 1, 1, 1, yearStart, nextYear, 12});
    // The empty plan_id is what marks this plan as invalid: servicePlan reports expires 1 for it
    // and book refuses to schedule.
    exec(planSql, {QStringLiteral("c3"), QString(), QStringLiteral("Starter"), 0, 0, 0, 10, 0, 3, 10, lastYear,
                   lapsed, 12});

    const QString userSql = QStringLiteral("INSERT INTO users VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)");
    const QString accountSql = QStringLiteral("INSERT INTO meeting_accounts VALUES(?,?,?,?,?,?,?,?,?)");
    // Every seeded user shares one creation date, 200 days before today, in ISO form.
    const QString created = today.addDays(-200).toString(Qt::ISODate);
    // Adds one user and his meeting account, with n driving the numbers. n = 7 gives phone
    // 13800000007, SIP 80010007, meeting account kv80010007, a meeting password of pw plus the
    // SIP, and access number +86 10 6000 0007. The e-mail is the account name with a fixed domain,
    // and the avatar key is avatars/<id>.png when icon is set.
    auto addUser = [&](const QString& id, const QString& account, const QString& password, const QString& name,
                       const QString& company, const QString& certification, int status, bool icon, int n) {
        const QString iconKey = icon ? QStringLiteral("avatars/%1.png").arg(id) : QString();
        exec(userSql, {id, account, md5(password), name, account + QStringLiteral("@kiravo.test"),
                       QStringLiteral("1380000%1").arg(n, 4, 10, QLatin1Char('0')), certification, company, status,
                       iconKey, QStringLiteral("K%1").arg(id), created, QString()});
        const QString sip = QStringLiteral("8001%1").arg(n, 4, 10, QLatin1Char('0'));
        exec(accountSql, {QStringLiteral("ma-%1").arg(id), id, QStringLiteral("kv%1").arg(sip),
                          QStringLiteral("pw%1").arg(sip), sip, QStringLiteral("+86 10 6000 %1").arg(sip.right(4)),
                          QStringLiteral("127.0.0.1"), QStringLiteral("5061"), 0});
        // Only users given an icon key get a picture file, drawn from their n.
        if (icon)
            ok = writePicture(m_storageDir + QStringLiteral("/") + iconKey, [n] { return KvDevPictures::avatar(n); }) && ok;
    };

    // User 10001 owns the seeded groups and contacts and chairs two of the seeded meetings.
    addUser(QStringLiteral("10001"), QStringLiteral("demo"), QStringLiteral("demo1234"), QStringLiteral("Demo User"),
            QStringLiteral("c1"), QStringLiteral("ENTERPRISE"), 0, true, 1);
    QStringList people{QStringLiteral("10001")};
    // Creates ids 10002 to 10060 with accounts user02 to user60. Every fifth person takes a name
    // from the Chinese pool; the rest combine the other two pools, so i = 7 gives Hugo Ivanova.
    for (int i = 2; i <= 60; ++i) {
        const QString id = QString::number(10000 + i);
        const QString name = i % 5 == 0 ? QString::fromUtf8(kChineseNames[(i / 5) % 12])
                                        : QStringLiteral("%1 %2").arg(QLatin1String(kGivenNames[i % 20]),
                                                                      QLatin1String(kFamilyNames[(i * 7) % 14]));
        // A few left the company (status 1), and some never set a picture.
        const int status = (i == 17 || i == 33 || i == 48) ? 1 : 0;
        // People whose i is divisible by 9 (9, 18, 27, 36, 45, 54) get no icon key and no picture
        // file.
        addUser(id, QStringLiteral("user%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("kiravo123"), name,
                QStringLiteral("c1"), QStringLiteral("ENTERPRISE"), status, i % 9 != 0, i);
        people << id;
    }
    // The personal user in c2 and the user of the lapsed company c3. Their n values of 101 and 201
    // keep their phone and SIP numbers apart from the staff range 1 to 60.
    addUser(QStringLiteral("20001"), QStringLiteral("solo"), QStringLiteral("solo1234"), QStringLiteral("Sam Solo"),
            QStringLiteral("c2"), kPersonal, 0, true, 101);
    addUser(QStringLiteral("30001"), QStringLiteral("expired"), QStringLiteral("expired1234"),
            QStringLiteral("Eddie Lapsed"), QStringLiteral("c3"), QStringLiteral("ENTERPRISE"), 0, true, 201);
    // These two paths match the logo keys stored in the companies rows above.
    ok = writePicture(m_storageDir + QStringLiteral("/logos/kiravo-demo.png"), [] { return KvDevPictures::logo(); }) && ok;
    ok = writePicture(m_storageDir + QStringLiteral("/logos/lapsed.png"), [] { return KvDevPictures::logo(180, 60); }) && ok;

    // Six departments; every tenth person also belongs to the next department.
    for (int d = 0; d < 6; ++d)
        exec(QStringLiteral("INSERT INTO departments VALUES(?,?,?,?)"),
             {QStringLiteral("d%1").arg(d + 1), QStringLiteral("c1"), QLatin1String(kDepartments[d]), d});
    // people holds ids 10001 to 10060 in order, so index i goes to department d(i % 6 + 1) with
    // sort i. For i = 3 (user 10004), the extra row also puts him in d5 with sort 103, so he is
    // listed after that department's regular members, whose sorts stay below 60.
    for (int i = 0; i < people.size(); ++i) {
        const QString sql = QStringLiteral("INSERT INTO department_members VALUES(?,?,?)");
        exec(sql, {QStringLiteral("d%1").arg(i % 6 + 1), people.at(i), i});
        if (i % 10 == 3)
            exec(sql, {QStringLiteral("d%1").arg((i + 1) % 6 + 1), people.at(i), 100 + i});
    }

    // Member numbers are offsets from 10000, so 17 is user 10017, one of the disabled accounts.
    // All three groups belong to user 10001.
    const struct { const char* id; const char* name; QList<int> members; } groups[] = {
        {"g1", "Project Phoenix", {2, 5, 8, 11, 14, 17}},
        {"g2", "Weekly Sync", {3, 4, 6, 9, 12, 20, 25, 30}},
        {"g3", "Lunch Club", {7, 10, 33, 41}},
    };
    // One counter serves groups, their members and the contacts, so sort values are unique and
    // rise in insertion order; only their order matters.
    int sort = 0;
    for (const auto& g : groups) {
        exec(QStringLiteral("INSERT INTO meeting_groups VALUES(?,?,?,?)"),
             {QLatin1String(g.id), QStringLiteral("10001"), QLatin1String(g.name), sort++});
        for (int m : g.members)
            exec(QStringLiteral("INSERT INTO group_members VALUES(?,?,?)"),
                 {QLatin1String(g.id), QString::number(10000 + m), sort++});
    }
    // User 10001's contacts, again as offsets from 10000.
    const int relations[] = {2, 3, 5, 8, 13, 21, 34, 40, 48, 55};
    for (int r : relations)
        exec(QStringLiteral("INSERT INTO relations VALUES(?,?,?)"),
             {QStringLiteral("10001"), QString::number(10000 + r), sort++});
    // The personal user's only contact. Through it, mayName lets 20001 name 10002 although they
    // share no company.
    exec(QStringLiteral("INSERT INTO relations VALUES(?,?,?)"), {QStringLiteral("20001"), QStringLiteral("10002"), sort++});

    return ok;
}

// Deletes the seeded conferences with their attendees and admissions, then inserts them again
// relative to the current time. Booked and instant meetings (seeded = 0) are untouched. It relies
// on its callers holding m_lock.
void KvDevStore::reseedConferences()
{
    // The seeded meetings always lie ahead, however long ago the data was created.
    m_db.exec(QStringLiteral("DELETE FROM conference_attendees WHERE conference_id IN "
                             "(SELECT id FROM conferences WHERE seeded = 1)"));
    m_db.exec(QStringLiteral("DELETE FROM conference_admissions WHERE conference_id IN "
                             "(SELECT id FROM conferences WHERE seeded = 1)"));
    m_db.exec(QStringLiteral("DELETE FROM conferences WHERE seeded = 1"));
    m_db.script(QStringLiteral("BEGIN"));
    // Rounds up to the next whole hour. At 10,000 seconds past the epoch, 10000 / 3600 = 2, so
    // hour = 3 * 3600 = 10,800. A time exactly on the hour still moves on a full hour.
    const qint64 hour = (now() / 3600 + 1) * 3600;
    // Meetings start 2, 24 and 50 hours after that hour. Attendee numbers are offsets from 10000,
    // and each chair (10001 or 10003) is also listed among his meeting's attendees.
    const struct { const char* id; const char* subject; const char* chair; qint64 start; const char* media;
                   QList<int> attendees; } seeded[] = {
        {"900000003", "Customer demo", "10001", hour + 50 * 3600, "HDVideo,Data,Voice", {1, 4, 9}},
        {"900000001", "Quarterly planning", "10001", hour + 24 * 3600, "HDVideo,Data,Voice", {1, 2, 3, 5}},
        {"900000002", "Design review", "10003", hour + 2 * 3600, "Voice,Data", {3, 1, 6}},
    };
    int sort = 0;
    for (const auto& c : seeded) {
        // The trailing 1 sets seeded. The passwords derive from the id: 900000001 gets chair
        // password c0001 and guest password 000001. INSERT OR REPLACE overwrites any row with the
        // same id.
        m_db.exec(QStringLiteral("INSERT OR REPLACE INTO conferences VALUES(?,?,?,?,?,?,?,?,?,?,1)"),
                  {QLatin1String(c.id), QLatin1String(c.subject), QLatin1String(c.chair), c.start,
                   c.start + kDefaultMeetingSeconds, QLatin1String(c.media), kScheduled,
                   QStringLiteral("c%1").arg(QLatin1String(c.id).right(4)), QStringLiteral("%1").arg(QLatin1String(c.id).right(6)),
                   QStringLiteral("+86 10 6000 0000")});
        // sort runs across all three meetings; only the order within one meeting matters.
        for (int a : c.attendees)
            m_db.exec(QStringLiteral("INSERT OR IGNORE INTO conference_attendees VALUES(?,?,?)"),
                      {QLatin1String(c.id), QString::number(10000 + a), sort++});
    }    m_db.script(QStringLiteral("COMMIT"));
}

// Checks credentials and, on success, sets userId and stores today's date as the logon. A password
// hash wins when both a hash and a code are given. An unknown account gets the same refusal text
// as a wrong password or code. The disabled check comes last, so only someone with the right
// credentials learns the account is disabled.
KvDevError KvDevStore::signIn(const QString& account, const QString& passwordMd5, const QString& verifyCode,
                              QString* userId)
{
    Lock lock(m_lock);
    if (account.isEmpty())
        return {kBadRequest, QStringLiteral("The account is missing.")};
    if (passwordMd5.isEmpty() && verifyCode.isEmpty())
        return {kBadRequest, QStringLiteral("A password or a verification code is required.")};
    // The account may be the account name, the phone number or the e-mail in any letter case; if
    // several rows match, the first returned is used.
    const QList<KvDevDatabase::Row> rows = m_db.query(
        QStringLiteral("SELECT * FROM users WHERE account = ?1 OR phone = ?1 OR lower(email) = lower(?1)"), {account});
    if (rows.isEmpty())
        return {kSignInRefused, verifyCode.isEmpty() ? QStringLiteral("The account or the password is incorrect.")
                                                     : QStringLiteral("The verification code is incorrect or has expired.")};
    const KvDevDatabase::Row& user = rows.first();
    if (!passwordMd5.isEmpty()) {
        if (passwordMd5 != user.value(QStringLiteral("password_md5")).toString())
            return {kSignInRefused, QStringLiteral("The account or the password is incorrect.")};
    } else {
        const QString id = user.value(QStringLiteral("id")).toString();
        // A code counts if it was requested under the typed address or under any of the user's
        // account, phone or e-mail. So a code requested by phone works for a sign-in by e-mail.
        const QVariantList addresses{codeAddress(account), user.value(QStringLiteral("account")),
                                     user.value(QStringLiteral("phone")),
                                     codeAddress(user.value(QStringLiteral("email")).toString())};
        // Takes the newest unused code issued within the last kCodeLifetime seconds; the result is
        // invalid when none matches.
        const QVariant rowid = m_db.scalar(
            QStringLiteral("SELECT rowid FROM codes WHERE code = ? AND used = 0 AND created_at >= ? "
                           "AND address IN (?, ?, ?, ?) ORDER BY created_at DESC LIMIT 1"),
            QVariantList{verifyCode, now() - kCodeLifetime} + addresses);
        // Reaching kMaxWrongCodes burns every unused code for the user's addresses and clears the
        // counter. The user must then request a new code before any guess can succeed.
        if (!rowid.isValid()) {
            // Counted per user, whichever of his addresses the guesses name.
            m_db.exec(QStringLiteral("INSERT INTO code_failures VALUES(?, 1) "
                                     "ON CONFLICT(user_id) DO UPDATE SET wrong = wrong + 1"), {id});
            if (m_db.scalar(QStringLiteral("SELECT wrong FROM code_failures WHERE user_id = ?"), {id}).toInt()
                < kMaxWrongCodes)
                return {kSignInRefused, QStringLiteral("The verification code is incorrect or has expired.")};
            m_db.exec(QStringLiteral("UPDATE codes SET used = 1 WHERE used = 0 AND address IN (?, ?, ?, ?)"), addresses);
            m_db.exec(QStringLiteral("DELETE FROM code_failures WHERE user_id = ?"), {id});
            return {kSignInRefused, QStringLiteral("Too many wrong verification codes; request a new one.")};
        }
        // A good code works once, and a successful code sign-in resets the wrong-code count.
        m_db.exec(QStringLiteral("UPDATE codes SET used = 1 WHERE rowid = ?"), {rowid});
        m_db.exec(QStringLiteral("DELETE FROM code_failures WHERE user_id = ?"), {id});
    }
    if (user.value(QStringLiteral("status")).toInt() != 0)
        return {kSignInRefused, QStringLiteral("This account has been disabled.")};
    *userId = user.value(QStringLiteral("id")).toString();
    m_db.exec(QStringLiteral("UPDATE users SET logon = ? WHERE id = ?"),
              {QDate::currentDate().toString(Qt::ISODate), *userId});
    return {};
}

// Stores a new token for userId that expires m_tokenLifetime seconds from now, and returns it. The
// user is not checked here.
QString KvDevStore::issueToken(const QString& userId)
{
    Lock lock(m_lock);
    // 128 random bits as 32 hex digits; fixed width, since a leading zero must not shorten the token.
    quint64 bits[2];
    QRandomGenerator::system()->fillRange(bits);
    // Sixteen bytes hex-encode to exactly 32 characters, whatever their values.
    const QString token = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(bits), sizeof(bits)).toHex());
    m_db.exec(QStringLiteral("INSERT INTO tokens VALUES(?,?,?)"), {token, userId, now() + m_tokenLifetime});
    return token;
}

// Returns the token's user only while the token is unexpired and the user is enabled (status 0),
// so disabling an account ends its sessions at once. Any miss, including an empty token, gives an
// empty string.
QString KvDevStore::userForToken(const QString& token)
{
    Lock lock(m_lock);
    if (token.isEmpty())
        return {};
    return m_db.scalar(QStringLiteral("SELECT t.user_id FROM tokens t JOIN users u ON u.id = t.user_id "
                                      "WHERE t.token = ? AND t.expires_at > ? AND u.status = 0"),
                       {token, now()}).toString();
}

// Deletes the token; an unknown token changes nothing.
void KvDevStore::revokeToken(const QString& token)
{
    Lock lock(m_lock);
    m_db.exec(QStringLiteral("DELETE FROM tokens WHERE token = ?"), {token});
}

// Expires tokens by setting expires_at to 0 instead of deleting them: one token if given, else
// every token of the account, else every token. The expires_at > 0 test skips tokens already set
// to 0, so repeating the same call returns 0 from changes().
int KvDevStore::expireTokens(const QString& token, const QString& account)
{
    Lock lock(m_lock);
    if (!token.isEmpty())
        m_db.exec(QStringLiteral("UPDATE tokens SET expires_at = 0 WHERE token = ? AND expires_at > 0"), {token});
    else if (!account.isEmpty())
        m_db.exec(QStringLiteral("UPDATE tokens SET expires_at = 0 WHERE expires_at > 0 AND user_id IN "
                                 "(SELECT id FROM users WHERE account = ?)"), {account});
    else
        m_db.exec(QStringLiteral("UPDATE tokens SET expires_at = 0 WHERE expires_at > 0"));
    return m_db.changes();
}

// Issues a six-digit code for the address, or returns an empty string while the last code for that
// address is younger than m_codeInterval seconds. With an interval of 60, a code made at second
// 1000 blocks requests until second 1060. The address is normalized first, so Demo@x and demo@x
// share one interval.
QString KvDevStore::createCode(const QString& address)
{
    Lock lock(m_lock);
    const QString key = codeAddress(address);
    const QVariant last = m_db.scalar(QStringLiteral("SELECT MAX(created_at) FROM codes WHERE address = ?"), {key});
    if (!last.isNull() && last.isValid() && now() - last.toLongLong() < m_codeInterval)
        return {};
    // Only the newest code is good, so asking again never widens what a guess can hit.
    m_db.exec(QStringLiteral("UPDATE codes SET used = 1 WHERE address = ? AND used = 0"), {key});
    // The upper bound is exclusive, so codes run from 100000 to 999999 and always have six digits.
    const QString code = QString::number(QRandomGenerator::system()->bounded(100000, 1000000));
    m_db.exec(QStringLiteral("INSERT INTO codes(address, code, created_at) VALUES(?,?,?)"), {key, code, now()});
    return code;
}

// Lists every code ever issued, used ones included, in issue order, with sentAt in seconds.
QJsonArray KvDevStore::codes()
{
    Lock lock(m_lock);
    QJsonArray out;
    for (const auto& row : m_db.query(QStringLiteral("SELECT * FROM codes ORDER BY rowid"))) {
        out.append(QJsonObject{{QStringLiteral("address"), row.value(QStringLiteral("address")).toString()},
                               {QStringLiteral("code"), row.value(QStringLiteral("code")).toString()},
                               {QStringLiteral("sentAt"), row.value(QStringLiteral("created_at")).toLongLong()},
                               {QStringLiteral("used"), row.value(QStringLiteral("used")).toInt() != 0}});
    }
    return out;
}

// Builds the meeting-account JSON from a row carrying the aliased columns ma_id, ma_password and
// ma_status plus the user's id, user_name, phone and created. Both account and troviAccount take
// the row's account column. The password is whatever the query selected, which is an empty string
// where the caller may not see it.
QJsonObject KvDevStore::meetingAccountRecord(const KvDevDatabase::Row& row)
{
    auto s = [&](const char* key) { return row.value(QLatin1String(key)).toString(); };
    return QJsonObject{
        {QStringLiteral("accessNumber"), s("access_number")},
        {QStringLiteral("account"), s("account")},
        {QStringLiteral("createTime"), s("created")},
        {QStringLiteral("creator"), QStringLiteral("system")},
        {QStringLiteral("id"), s("ma_id")},
        {QStringLiteral("lastUpdateTime"), s("created")},
        {QStringLiteral("lastUpdator"), QStringLiteral("system")},
        {QStringLiteral("meetingHost"), s("host")},
        {QStringLiteral("meetingPort"), s("port")},
        {QStringLiteral("troviAccount"), s("account")},
        {QStringLiteral("phone"), s("phone")},
        {QStringLiteral("name"), s("user_name")},
        {QStringLiteral("userName"), s("user_name")},
        {QStringLiteral("pageNo"), 1},
        {QStringLiteral("pageSize"), 10},
        {QStringLiteral("password"), s("ma_password")},
        {QStringLiteral("role"), 0},
        {QStringLiteral("sip"), s("sip")},
        {QStringLiteral("sn"), QStringLiteral("SN") + s("sip")},
        {QStringLiteral("status"), row.value(QStringLiteral("ma_status")).toInt()},
        {QStringLiteral("userId"), s("id")},
    };
}

namespace {
// Users joined with their company and meeting account; the meeting password is selected only where the
// caller may see it.
const char* const kUserSelect =
    "SELECT u.*, c.name AS company_name, c.profile AS company_profile, c.logo AS company_logo, "
    "m.id AS ma_id, m.account, m.sip, m.access_number, m.host, m.port, m.status AS ma_status, %1 AS ma_password, "
    "m.account AS ma_account, u.account AS account "
    "FROM users u LEFT JOIN companies c ON c.id = u.company_id LEFT JOIN meeting_accounts m ON m.user_id = u.id ";
// Fills the ma_password slot with the real meeting password or an empty literal. The same join
// then serves both the user's own record and directory listings that must not show others'
// passwords. Callers append their own JOIN and WHERE text, which is why the select ends with a
// space.
QString userSelect(bool withPassword)
{
    return QString::fromLatin1(kUserSelect).arg(withPassword ? QStringLiteral("m.password") : QStringLiteral("''"));
}
} // namespace

// Builds the user JSON. The meeting-account part is an empty object when the user has no meeting
// account (no ma_id). The row copy takes ma_account as its account, so the nested record names the
// meeting account while the outer record keeps the row's account. parent_id is filled only when
// departments adds it, and the password field is always empty.
QJsonObject KvDevStore::userRecord(const KvDevDatabase::Row& row, const QString& token)
{
    auto s = [&](const char* key) { return row.value(QLatin1String(key)).toString(); };
    KvDevDatabase::Row account = row;
    account.insert(QStringLiteral("account"), row.value(QStringLiteral("ma_account")));
    const QJsonObject meetingAccount = s("ma_id").isEmpty() ? QJsonObject() : meetingAccountRecord(account);
    return QJsonObject{
        {QStringLiteral("accessToken"), token},
        {QStringLiteral("icon"), pictureUrl(s("icon"))},
        {QStringLiteral("email"), s("email")},
        {QStringLiteral("account"), s("account")},
        {QStringLiteral("userName"), s("user_name")},
        {QStringLiteral("certification"), s("certification")},
        {QStringLiteral("id"), s("id")},
        {QStringLiteral("creator"), QStringLiteral("system")},
        {QStringLiteral("createTime"), s("created")},
        {QStringLiteral("lastUpdator"), QStringLiteral("system")},
        {QStringLiteral("lastUpdateTime"), s("created")},
        {QStringLiteral("logonTime"), s("logon")},
        {QStringLiteral("meetingAccountVo"), meetingAccount},
        {QStringLiteral("ostype"), 6},
        {QStringLiteral("pageNo"), 1},
        {QStringLiteral("pageSize"), 10},
        {QStringLiteral("parentId"), s("parent_id")},
        {QStringLiteral("password"), QString()},
        {QStringLiteral("phone"), s("phone")},
        {QStringLiteral("portalUserCompanyVo"),
         QJsonObject{{QStringLiteral("pageNo"), 1}, {QStringLiteral("pageSize"), 10},
                     {QStringLiteral("logo"), s("company_logo")}, {QStringLiteral("name"), s("company_name")},
                     {QStringLiteral("companyProfile"), s("company_profile")}}},
        {QStringLiteral("status"), row.value(QStringLiteral("status")).toInt()},
        {QStringLiteral("useCache"), 0},
        {QStringLiteral("userCode"), s("user_code")},
        {QStringLiteral("verifyCode"), QString()},
    };
}

// Returns the full record including the meeting password, for the user himself; an unknown id
// gives an empty object.
QJsonObject KvDevStore::user(const QString& userId, const QString& token)
{
    Lock lock(m_lock);
    const auto rows = m_db.query(userSelect(true) + QStringLiteral("WHERE u.id = ?"), {userId});
    return rows.isEmpty() ? QJsonObject() : userRecord(rows.first(), token);
}

// Returns an empty string for an unknown user. It takes no lock, and every caller here already
// holds m_lock.
QString KvDevStore::companyOf(const QString& userId)
{
    return m_db.scalar(QStringLiteral("SELECT company_id FROM users WHERE id = ?"), {userId}).toString();
}

bool KvDevStore::isPersonal(const QString& userId)
{
    return m_db.scalar(QStringLiteral("SELECT certification FROM users WHERE id = ?"), {userId}).toString() == kPersonal;
}

// Reads the plan of the user's company. A user without a company or plan gets an empty object,
// which book treats like an expired plan.
QJsonObject KvDevStore::servicePlan(const QString& userId)
{
    Lock lock(m_lock);
    const QString company = companyOf(userId);
    const auto rows = m_db.query(QStringLiteral("SELECT p.*, c.name AS company_name FROM plans p "
                                                "JOIN companies c ON c.id = p.company_id WHERE p.company_id = ?"),
                                 {company});
    if (rows.isEmpty())
        return {};
    const auto& p = rows.first();
    auto i = [&](const char* key) { return p.value(QLatin1String(key)).toInt(); };
    // Rooms in use are the company's running conferences.
    const int running = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM conferences f JOIN users u ON u.id = f.chair_id "
                                                   "WHERE u.company_id = ? AND f.state = ?"), {company, kRunning}).toInt();
    // expires is 1 exactly when plan_id is empty, as for the lapsed seed company; the stored dates
    // are not compared with today.
    const bool valid = !p.value(QStringLiteral("plan_id")).toString().isEmpty();
    // roomQuantity is the number of free rooms and never goes below 0. With 10 rooms and 3 running
    // conferences chaired by the company's people, it reports 7.
    return QJsonObject{
        {QStringLiteral("accountQuantity"), i("account_quantity")},
        {QStringLiteral("accountQuantityAll"), i("account_quantity_all")},
        {QStringLiteral("callDuration"), i("call_duration")},
        {QStringLiteral("callDurationAll"), i("call_duration_all")},
        {QStringLiteral("companyName"), p.value(QStringLiteral("company_name")).toString()},
        {QStringLiteral("expires"), valid ? 0 : 1},
        {QStringLiteral("id"), p.value(QStringLiteral("plan_id")).toString()},
        {QStringLiteral("maxExpires"), 0},
        {QStringLiteral("name"), p.value(QStringLiteral("name")).toString()},
        {QStringLiteral("pageNo"), 1},
        {QStringLiteral("pageSize"), 10},
        {QStringLiteral("peopleNumber"), i("people_number")},
        {QStringLiteral("peopleNumberAll"), i("people_number_all")},
        {QStringLiteral("roomQuantity"), qMax(0, i("room_quantity_all") - running)},
        {QStringLiteral("roomQuantityAll"), i("room_quantity_all")},
        // Milliseconds as text: a JSON number this large would print in exponent form on some readers.
        {QStringLiteral("timeExpires"), QString::number(p.value(QStringLiteral("time_expires")).toLongLong())},
        {QStringLiteral("timeStart"), QString::number(p.value(QStringLiteral("time_start")).toLongLong())},
        {QStringLiteral("validityPeriod"), i("validity_period")},
    };
}

// Charges minutes against the company's remaining call_duration and stops at 0, so 58000 minus 90
// leaves 57910. Plans whose call_duration_all is 0, like the lapsed seed plan, are left alone.
void KvDevStore::useMeetingMinutes(const QString& userId, int minutes)
{
    Lock lock(m_lock);
    m_db.exec(QStringLiteral("UPDATE plans SET call_duration = MAX(0, call_duration - ?) "
                             "WHERE company_id = ? AND call_duration_all > 0"), {minutes, companyOf(userId)});
}

// Lists the meeting accounts the user may see, ordered by user id. A company user sees his enabled
// colleagues, and himself only when withSelf is set. A personal user sees only himself, and only
// when withSelf is set. The meeting password is filled only in the user's own row.
QJsonArray KvDevStore::meetingAccounts(const QString& userId, bool withSelf)
{
    Lock lock(m_lock);
    const auto rows = m_db.query(
        QStringLiteral("SELECT m.id AS ma_id, m.account, m.sip, m.access_number, m.host, m.port, m.status AS ma_status, "
                       "CASE WHEN u.id = ?1 THEN m.password ELSE '' END AS ma_password, u.id, u.user_name, u.phone, "
                       "u.created FROM meeting_accounts m JOIN users u ON u.id = m.user_id "
                       "WHERE (u.company_id = ?2 AND ?3 <> 'PERSONAL' AND u.status = 0 AND (u.id <> ?1 OR ?4)) "
                       "OR (u.id = ?1 AND ?4) ORDER BY u.id"),
        {userId, companyOf(userId), isPersonal(userId) ? kPersonal : QString(), withSelf});
    QJsonArray out;
    for (const auto& row : rows)
        out.append(meetingAccountRecord(row));
    return out;
}

// Returns a page of the company's departments, each with its members filtered by name. name
// matches a case-insensitive part of the user name or a case-sensitive part of the account, and an
// empty name matches everyone. Paging limits departments, not members, and disabled members are
// listed with their status.
QJsonArray KvDevStore::departments(const QString& userId, const QString& name, const KvDevPage& p)
{
    Lock lock(m_lock);
    QJsonArray out;
    if (isPersonal(userId))
        return out; // a personal account has no department directory
    const auto deps = m_db.query(QStringLiteral("SELECT * FROM departments WHERE company_id = ? ORDER BY sort "
                                                "LIMIT ? OFFSET ?"), {companyOf(userId), p.size, p.offset});
    for (const auto& d : deps) {
        const QString id = d.value(QStringLiteral("id")).toString();
        QJsonArray children;
        const auto members = m_db.query(userSelect(false) + QStringLiteral(
            "JOIN department_members dm ON dm.user_id = u.id WHERE dm.department_id = ?1 "
            "AND (?2 = '' OR instr(lower(u.user_name), lower(?2)) > 0 OR instr(u.account, ?2) > 0) ORDER BY dm.sort"),
            {id, name});
        for (auto row : members) {
            // parent_id is not a column of users; it is added so that each member record names its
            // department.
            row.insert(QStringLiteral("parent_id"), id);
            children.append(userRecord(row, QString()));
        }
        out.append(QJsonObject{{QStringLiteral("departmentName"), d.value(QStringLiteral("name")).toString()},
                               {QStringLiteral("id"), id},
                               {QStringLiteral("pageNo"), p.index},
                               {QStringLiteral("pageSize"), p.size},
                               {QStringLiteral("childList"), children}});
    }
    return out;
}

// Same shape as departments, but for groups owned by the user. There is no personal check, because
// personal users own groups too.
QJsonArray KvDevStore::groups(const QString& userId, const QString& name, const KvDevPage& p)
{
    Lock lock(m_lock);
    QJsonArray out;
    const auto groups = m_db.query(QStringLiteral("SELECT * FROM meeting_groups WHERE owner_id = ? ORDER BY sort "
                                                  "LIMIT ? OFFSET ?"), {userId, p.size, p.offset});
    for (const auto& g : groups) {
        const QString id = g.value(QStringLiteral("id")).toString();
        QJsonArray children;
        const auto members = m_db.query(userSelect(false) + QStringLiteral(
            "JOIN group_members gm ON gm.user_id = u.id WHERE gm.group_id = ?1 "
            "AND (?2 = '' OR instr(lower(u.user_name), lower(?2)) > 0 OR instr(u.account, ?2) > 0) ORDER BY gm.sort"),
            {id, name});
        for (const auto& row : members)
            children.append(userRecord(row, QString()));
        out.append(QJsonObject{{QStringLiteral("groupName"), g.value(QStringLiteral("name")).toString()},
                               {QStringLiteral("id"), id},
                               {QStringLiteral("pageNo"), p.index},
                               {QStringLiteral("pageSize"), p.size},
                               {QStringLiteral("childList"), children}});
    }
    return out;
}

// Returns the user's contacts, filtered as in departments and paged over the contacts themselves.
QJsonArray KvDevStore::relations(const QString& userId, const QString& name, const KvDevPage& p)
{
    Lock lock(m_lock);
    QJsonArray out;
    const auto rows = m_db.query(userSelect(false) + QStringLiteral(
        "JOIN relations r ON r.user_id = u.id WHERE r.owner_id = ?1 "
        "AND (?2 = '' OR instr(lower(u.user_name), lower(?2)) > 0 OR instr(u.account, ?2) > 0) "
        "ORDER BY r.sort LIMIT ?3 OFFSET ?4"), {userId, name, p.size, p.offset});
    for (const auto& row : rows)
        out.append(userRecord(row, QString()));
    return out;
}

// Produces nine-digit ids whose first digit is 1 to 9, so none begins with zero: 4 followed by
// 00731255 gives 400731255. Drawing repeats until the id is not yet in conferences.
QString KvDevStore::newConferenceId()
{
    QString id;
    do {
        id = QString::number(QRandomGenerator::system()->bounded(1, 10)) + randomDigits(8);
    } while (m_db.scalar(QStringLiteral("SELECT 1 FROM conferences WHERE id = ?"), {id}).isValid());
    return id;
}

// Schedules a meeting lasting kDefaultMeetingSeconds, with startTime given in UTC as yyyy-MM-dd
// hh:mm or ISO 8601. Checks run in order: time, subject, media types, a valid plan, then every
// attendee. The booker is not added as an attendee, and duplicate attendee ids are dropped by the
// table key. booking receives the id, subject, start and booker.
KvDevError KvDevStore::book(const QString& userId, const QString& startTime, const QString& subject,
                            const QString& mediaTypes, const QStringList& attendeeIds, QJsonObject* booking)
{
    Lock lock(m_lock);
    QDateTime start = QDateTime::fromString(startTime, QStringLiteral("yyyy-MM-dd hh:mm"));
    if (!start.isValid())
        start = QDateTime::fromString(startTime, Qt::ISODate);
    if (!start.isValid())
        return {kBadRequest, QStringLiteral("The start time must be written as \"yyyy-MM-dd hh:mm\" (UTC).")};
    // The parsed time is relabelled as UTC, not converted, so 2030-05-01 09:00 means 09:00 UTC.
    start.setTimeSpec(Qt::UTC);
    // A start up to 300 seconds before now is still accepted.
    if (start.toSecsSinceEpoch() < now() - 300)
        return {kBadRequest, QStringLiteral("The start time has already passed.")};
    if (subject.trimmed().isEmpty())
        return {kBadRequest, QStringLiteral("The meeting subject is missing.")};
    if (mediaTypes.isEmpty())
        return {kBadRequest, QStringLiteral("The media types are missing.")};
    if (servicePlan(userId).value(QStringLiteral("id")).toString().isEmpty())
        return {kForbidden, QStringLiteral("The meeting package has expired.")};
    const KvDevError named = mayName(userId, attendeeIds);
    if (!named.ok())
        return named;
    const QString id = newConferenceId();
    const qint64 secs = start.toSecsSinceEpoch();
    // The chair and guest passwords are fresh six-digit strings. The trailing 0 marks the row as
    // not seeded, so reseedConferences leaves it alone.
    m_db.exec(QStringLiteral("INSERT INTO conferences VALUES(?,?,?,?,?,?,?,?,?,?,0)"),
              {id, subject, userId, secs, secs + kDefaultMeetingSeconds, mediaTypes, kScheduled, randomDigits(6),
               randomDigits(6), QStringLiteral("+86 10 6000 0000")});
    int sort = 0;
    for (const QString& a : attendeeIds)
        m_db.exec(QStringLiteral("INSERT OR IGNORE INTO conference_attendees VALUES(?,?,?)"), {id, a, sort++});
    *booking = QJsonObject{{QStringLiteral("conferenceID"), id}, {QStringLiteral("subject"), subject},
                           {QStringLiteral("startTime"), isoUtc(secs)}, {QStringLiteral("useruuid"), userId}};
    return {};
}

// Records a meeting start. A known conference requires userId to be the chair, an attendee or an
// admitted guest, and then becomes kRunning. An unknown id is stored as an instant meeting chaired
// by userId with empty passwords, which meetingPassword treats as instant.
KvDevError KvDevStore::saveConference(const QString& userId, const QString& conferenceId)
{
    Lock lock(m_lock);
    if (conferenceId.isEmpty())
        return {kBadRequest, QStringLiteral("The conference id is missing.")};
    const QVariant state = m_db.scalar(QStringLiteral("SELECT state FROM conferences WHERE id = ?"), {conferenceId});
    if (state.isValid()) {
        const KvDevError in = checkInConference(userId, conferenceId);
        if (!in.ok())
            return in;
        m_db.exec(QStringLiteral("UPDATE conferences SET state = ? WHERE id = ?"), {kRunning, conferenceId});
    } else {
        // An instant meeting that the meeting engine created: the backend learns of it here.
        const QString name = m_db.scalar(QStringLiteral("SELECT user_name FROM users WHERE id = ?"), {userId}).toString();
        const qint64 t = now();
        m_db.exec(QStringLiteral("INSERT INTO conferences VALUES(?,?,?,?,?,?,?,?,?,?,0)"),
                  {conferenceId, QStringLiteral("%1's meeting").arg(name), userId, t, t + kDefaultMeetingSeconds,
                   QStringLiteral("HDVideo,Data,Voice"), kRunning, QString(), QString(), QStringLiteral("+86 10 6000 0000")});
    }
    // The starter is always listed, with sort -1 so he comes before attendees numbered from 0. An
    // existing entry keeps its place.
    m_db.exec(QStringLiteral("INSERT OR IGNORE INTO conference_attendees VALUES(?,?,?)"), {conferenceId, userId, -1});
    return {};
}

// Any participant may call this; a non-chair gets success with no change.
KvDevError KvDevStore::finishConference(const QString& userId, const QString& conferenceId)
{
    Lock lock(m_lock);
    if (conferenceId.isEmpty())
        return {kBadRequest, QStringLiteral("The conference id is missing.")};
    const KvDevError in = checkInConference(userId, conferenceId);
    if (!in.ok())
        return in;
    // Every participant's client reports the end; only the chair's report ends it. Twice is harmless.
    const QString chair = m_db.scalar(QStringLiteral("SELECT chair_id FROM conferences WHERE id = ?"),
                                      {conferenceId}).toString();
    if (chair != userId)
        return {};
    m_db.exec(QStringLiteral("UPDATE conferences SET state = ? WHERE id = ?"), {kFinished, conferenceId});
    return {};
}

// Builds the JSON for one conference as userId sees it. The chair gets the chair password ahead of
// the guest one, and everyone else gets only the guest password. Each listed attendee has role 1
// if he is the chair, else 0, and size counts them. chair_name comes from the caller's join.
QJsonObject KvDevStore::conferenceRecord(const KvDevDatabase::Row& row, const QString& userId)
{
    auto s = [&](const char* key) { return row.value(QLatin1String(key)).toString(); };
    const QString id = s("id");
    const bool chair = s("chair_id") == userId;
    QJsonArray passwords;
    if (chair)
        passwords.append(QJsonObject{{QStringLiteral("conferenceRole"), QStringLiteral("chair")},
                                     {QStringLiteral("password"), s("chair_password")}});
    passwords.append(QJsonObject{{QStringLiteral("conferenceRole"), QStringLiteral("general")},
                                 {QStringLiteral("password"), s("guest_password")}});
    QJsonArray attendees;
    const auto people = m_db.query(QStringLiteral("SELECT u.id, u.user_name, u.phone FROM conference_attendees a "
                                                  "JOIN users u ON u.id = a.user_id WHERE a.conference_id = ? "
                                                  "ORDER BY a.sort"), {id});
    for (const auto& p : people) {
        attendees.append(QJsonObject{{QStringLiteral("hidePhone"), false},
                                     {QStringLiteral("isMute"), 0},
                                     {QStringLiteral("name"), p.value(QStringLiteral("user_name")).toString()},
                                     {QStringLiteral("phone"), p.value(QStringLiteral("phone")).toString()},
                                     {QStringLiteral("role"), p.value(QStringLiteral("id")).toString() == s("chair_id") ? 1 : 0},
                                     {QStringLiteral("type"), QStringLiteral("kiravo")}});
    }
    return QJsonObject{
        {QStringLiteral("conferenceID"), id},
        {QStringLiteral("subject"), s("subject")},
        {QStringLiteral("ischair"), chair},
        {QStringLiteral("startTime"), isoUtc(row.value(QStringLiteral("start_utc")).toLongLong())},
        {QStringLiteral("endTime"), isoUtc(row.value(QStringLiteral("end_utc")).toLongLong())},
        {QStringLiteral("mediaTypes"), s("media_types")},
        {QStringLiteral("size"), people.size()},
        {QStringLiteral("conferenceState"), s("state")},
        {QStringLiteral("accessNumber"), s("access_number")},
        {QStringLiteral("userUUID"), s("chair_id")},
        {QStringLiteral("scheduserName"), s("chair_name")},
        {QStringLiteral("multiStreamFlag"), 0},
        {QStringLiteral("passwordEntry"), passwords},
        {QStringLiteral("partAttendeeInfo"), attendees},
    };
}

// Lists the unfinished meetings where userId is chair or attendee, ordered by start: running ones
// always, the rest only while their end lies ahead. An admission by password alone does not list a
// meeting here.
QJsonArray KvDevStore::myMeetings(const QString& userId)
{
    Lock lock(m_lock);
    const auto rows = m_db.query(
        QStringLiteral("SELECT f.*, u.user_name AS chair_name FROM conferences f LEFT JOIN users u ON u.id = f.chair_id "
                       "WHERE f.state <> ?1 AND (f.state = ?2 OR f.end_utc > ?3) AND (f.chair_id = ?4 OR EXISTS "
                       "(SELECT 1 FROM conference_attendees a WHERE a.conference_id = f.id AND a.user_id = ?4)) "
                       "ORDER BY f.start_utc, f.id"),
        {kFinished, kRunning, now(), userId});
    QJsonArray out;
    for (const auto& row : rows)
        out.append(conferenceRecord(row, userId));
    return out;
}

// Admits userId to a meeting and returns the password he may use. Any call for an instant meeting
// (both passwords empty) admits him, except one with an empty password from an outsider. A given
// password that matches either role's also admits him, through an admission row. Without a match,
// someone already in the meeting gets his own role's password, and anyone else is refused.
KvDevError KvDevStore::meetingPassword(const QString& userId, const QString& conferenceId, const QString& given,
                                       QString* password)
{
    Lock lock(m_lock);
    const auto rows = m_db.query(QStringLiteral("SELECT * FROM conferences WHERE id = ?"), {conferenceId});
    if (rows.isEmpty())
        return {kNotFound, QStringLiteral("The meeting %1 does not exist.").arg(conferenceId)};
    const auto& c = rows.first();
    if (c.value(QStringLiteral("state")).toString() == kFinished)
        return {kNotFound, QStringLiteral("The meeting %1 has ended.").arg(conferenceId)};
    const QString chair = c.value(QStringLiteral("chair_password")).toString();
    const QString guest = c.value(QStringLiteral("guest_password")).toString();
    const bool in = checkInConference(userId, conferenceId).ok();
    const bool instant = chair.isEmpty() && guest.isEmpty();
    if (instant || (!given.isEmpty() && (given == chair || given == guest))) {
        // An instant meeting's password lives in the meeting engine only, which checks it on joining.
        if (given.isEmpty() && !in)
            return {kForbidden, QStringLiteral("The meeting password is incorrect.")};
        m_db.exec(QStringLiteral("INSERT OR IGNORE INTO conference_admissions VALUES(?,?)"), {conferenceId, userId});
        *password = given;
        return {};
    }
    if (!in)
        return {kForbidden, QStringLiteral("The meeting password is incorrect.")};
    // Someone in it may read his role's password in his meeting list anyway.
    *password = c.value(QStringLiteral("chair_id")).toString() == userId ? chair : guest;
    return {};
}

// Lists, in attendee order and with passwords blanked, the attendees who have a meeting account;
// the inner join leaves out those without one. It fails exactly as checkInConference does.
KvDevError KvDevStore::realTimeAttendees(const QString& userId, const QString& conferenceId, QJsonArray* list)
{
    Lock lock(m_lock);
    const KvDevError in = checkInConference(userId, conferenceId);
    if (!in.ok())
        return in;
    const auto rows = m_db.query(
        QStringLiteral("SELECT m.id AS ma_id, m.account, m.sip, m.access_number, m.host, m.port, m.status AS ma_status, "
                       "'' AS ma_password, u.id, u.user_name, u.phone, u.created FROM conference_attendees a "
                       "JOIN users u ON u.id = a.user_id JOIN meeting_accounts m ON m.user_id = u.id "
                       "WHERE a.conference_id = ? ORDER BY a.sort"), {conferenceId});
    for (const auto& row : rows)
        list->append(meetingAccountRecord(row));
    return {};
}

// Counts attendee rows, including the starter that saveConference adds; admissions are not
// counted.
KvDevError KvDevStore::refreshSize(const QString& userId, const QString& conferenceId, int* size)
{
    Lock lock(m_lock);
    const KvDevError in = checkInConference(userId, conferenceId);
    if (!in.ok())
        return in;
    *size = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM conference_attendees WHERE conference_id = ?"),
                        {conferenceId}).toInt();
    return {};
}

// Requires the caller to be in the conference and allowed to name every id, then appends the new
// people after the current last sort. With no attendees yet, COALESCE gives 0, so the first one
// added gets 1. People already listed are ignored.
KvDevError KvDevStore::addParticipants(const QString& userId, const QString& conferenceId, const QStringList& userIds)
{
    Lock lock(m_lock);
    KvDevError e = checkInConference(userId, conferenceId);
    if (e.ok())
        e = mayName(userId, userIds);
    if (!e.ok())
        return e;
    int sort = m_db.scalar(QStringLiteral("SELECT COALESCE(MAX(sort), 0) FROM conference_attendees WHERE conference_id = ?"),
                           {conferenceId}).toInt();
    for (const QString& id : userIds)
        m_db.exec(QStringLiteral("INSERT OR IGNORE INTO conference_attendees VALUES(?,?,?)"), {conferenceId, id, ++sort});
    return {};
}

// Succeeds for the chair, a listed attendee or someone admitted by password. An unknown conference
// gives kNotFound, and anyone else gets kForbidden.
KvDevError KvDevStore::checkInConference(const QString& userId, const QString& conferenceId)
{
    Lock lock(m_lock);
    const QVariant chair = m_db.scalar(QStringLiteral("SELECT chair_id FROM conferences WHERE id = ?"), {conferenceId});
    if (!chair.isValid())
        return {kNotFound, QStringLiteral("The conference %1 does not exist.").arg(conferenceId)};
    if (chair.toString() == userId
        || m_db.scalar(QStringLiteral("SELECT 1 FROM conference_attendees WHERE conference_id = ?1 AND user_id = ?2 "
                                      "UNION SELECT 1 FROM conference_admissions WHERE conference_id = ?1 AND user_id = ?2"),
                       {conferenceId, userId}).isValid())
        return {};
    return {kForbidden, QStringLiteral("You are not in the conference %1.").arg(conferenceId)};
}

// Every id must exist. The first unknown id fails with kBadRequest, and the first id not allowed
// fails with kForbidden, ending the check. Allowed are the user himself, anyone in his company
// unless he is personal, his contacts and members of groups he owns. An empty list passes.
KvDevError KvDevStore::mayName(const QString& userId, const QStringList& otherIds)
{
    Lock lock(m_lock);
    // Left empty for a personal user, so sharing the personal company with someone gives no right
    // to name him.
    const QString company = isPersonal(userId) ? QString() : companyOf(userId);
    for (const QString& id : otherIds) {
        const QVariant otherCompany = m_db.scalar(QStringLiteral("SELECT company_id FROM users WHERE id = ?"), {id});
        if (!otherCompany.isValid())
            return {kBadRequest, QStringLiteral("Unknown user id: %1").arg(id)};
        if (id == userId || (!company.isEmpty() && otherCompany.toString() == company))
            continue;
        if (m_db.scalar(QStringLiteral("SELECT 1 FROM relations WHERE owner_id = ?1 AND user_id = ?2 UNION "
                                       "SELECT 1 FROM group_members gm JOIN meeting_groups g ON g.id = gm.group_id "
                                       "WHERE g.owner_id = ?1 AND gm.user_id = ?2"), {userId, id}).isValid())
            continue;
        return {kForbidden, QStringLiteral("The user %1 is not in your directory.").arg(id)};
    }
    return {};
}
