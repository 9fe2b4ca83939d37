// The token path of the web bridge page: only demo accounts, by name, with their passwords, get a token,
// and the answer carries what the page's commands need.
#include "KvDevBridgePage.h"
#include "KvDevStore.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

// Drives KvDevBridgePage::answerToken directly, with no server, against a KvDevStore opened in a
// temporary directory. Each data row is one request body and the answer expected for it.
class tst_KvDevBridgePage final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void token_data();
    void token();

private:
    // Declared before m_store, so it is destroyed after it: the store is gone before the directory
    // holding its database and storage files is removed.
    QTemporaryDir m_dir;
    KvDevStore m_store;
};

void tst_KvDevBridgePage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    // The database file and the storage directory both live in the temporary directory, so every
    // run starts from a fresh store. A failure prints the store's error text.
    QVERIFY2(m_store.open(m_dir.filePath("devserver.db"), m_dir.filePath("storage"), &error), qPrintable(error));
}

void tst_KvDevBridgePage::token_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("meetingAccount");
    QTest::addColumn<int>("attendees"); // demo has ten contacts, user02 none

    // A demo account of the company gets its meeting account and up to two attendees. demo has
    // enough contacts to fill both places; user02 has none, so its list is empty.
    QTest::newRow("demo") << QByteArray(R"({"account":"demo","password":"demo1234"})") << 200 << "kv80010001" << 2;
    QTest::newRow("company colleague") << QByteArray(R"({"account":"user02","password":"kiravo123"})") << 200
                                       << "kv80010002" << 0;
    // A personal account gets a token but no meeting account. An empty expected meetingAccount
    // makes token() stop after the token check.
    QTest::newRow("personal account") << QByteArray(R"({"account":"solo","password":"solo1234"})") << 200 << "" << 0;
    QTest::newRow("wrong password") << QByteArray(R"({"account":"demo","password":"demo12345"})") << 403 << "" << 0;
    // Only the password itself is accepted here, not a digest of it.
    QTest::newRow("password digest instead of the password")
        << QByteArray(R"({"account":"demo","password":"2b4d6b4e4b9ad4e2f0b6a7c8a1e2d3f4"})") << 403 << "" << 0;
    QTest::newRow("phone number") << QByteArray(R"({"account":"13800000001","password":"demo1234"})") << 403 << "" << 0;
    QTest::newRow("e-mail address") << QByteArray(R"({"account":"demo@kiravo.test","password":"demo1234"})") << 403
                                    << "" << 0;
    QTest::newRow("disabled demo account") << QByteArray(R"({"account":"user17","password":"kiravo123"})") << 403 << "" << 0;
    QTest::newRow("not a demo account") << QByteArray(R"({"account":"user61","password":"kiravo123"})") << 403 << "" << 0;
    // Bodies the page cannot read give 400, unlike refused accounts, which give 403.
    QTest::newRow("no password") << QByteArray(R"({"account":"demo"})") << 400 << "" << 0;
    QTest::newRow("not JSON") << QByteArray("account=demo&password=demo1234") << 400 << "" << 0;
}

void tst_KvDevBridgePage::token()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, meetingAccount);
    QFETCH(int, attendees);

    int answered = 0;
    QJsonObject answer;
    KvDevBridgePage::answerToken(m_store, body, &answered, &answer);
    QCOMPARE(answered, status);
    // A refused request must carry a message and no token.
    if (status != 200) {
        QVERIFY(!answer.contains("userToken"));
        QVERIFY(!answer.value("resultMessage").toString().isEmpty());
        return;
    }
    const QString token = answer.value("userToken").toString();
    // The token has to be known to the store and name the same user as the answer's userId.
    QCOMPARE(m_store.userForToken(token), answer.value("userId").toString());
    if (meetingAccount.isEmpty())
        return;
    QCOMPARE(answer.value("meetingAccount").toString(), meetingAccount);
    // The meeting password is "pw" followed by the account without its first two characters, so
    // "kv80010001" gives "pw80010001".
    QCOMPARE(answer.value("meetingPassword").toString(), "pw" + meetingAccount.mid(2));
    // Up to two of the user's contacts, as the create command names attendees.
    const QJsonArray people = answer.value("attendees").toArray();
    QCOMPARE(people.size(), attendees);
    for (const QJsonValue &value : people) {
        const QJsonObject person = value.toObject();
        QVERIFY(!person.value("userName").toString().isEmpty());
        QVERIFY(person.value("sip").toString().startsWith("8001"));
        QVERIFY(!person.value("id").toString().isEmpty());
        // A user is never one of his own attendees.
        QVERIFY(person.value("id") != answer.value("userId"));
    }
}

QTEST_GUILESS_MAIN(tst_KvDevBridgePage)
#include "tst_KvDevBridgePage.moc"
