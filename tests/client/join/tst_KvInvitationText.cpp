// The invitation a user copies from a meeting's details card reads back into the same meeting, in
// English and in Chinese; text that is no invitation reads as none.
#include "conference/KvInvitationText.h"

#include <QCoreApplication>
#include <QResource>
#include <QTranslator>
#include <QtTest>

// Each row of roundTrip builds an invitation and parses it back, in English or with the Chinese
// translation installed; notAnInvitation feeds text that parse must reject.
class tst_KvInvitationText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void notAnInvitation_data();
    void notAnInvitation();

private:
    // Loaded once in initTestCase and installed only by Chinese rows; cleanup runs after every
    // row, so each row starts with no translator installed.
    QTranslator m_zh;
};

void tst_KvInvitationText::initTestCase()
{
    // The translation file sits inside the client's resource file, so this registration has to
    // succeed before the load on the next line can find it.
    QVERIFY(QResource::registerResource(QStringLiteral(KV_BIN_DIR "/KIRAVO.rcc")));
    QVERIFY(m_zh.load(QStringLiteral(":/qrc/zh.qm")));
}

void tst_KvInvitationText::cleanup()
{
    // English rows call this too; Qt then finds nothing to remove and the call changes nothing.
    QCoreApplication::removeTranslator(&m_zh);
}

void tst_KvInvitationText::roundTrip_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("conferenceId");
    QTest::addColumn<QString>("password");

    // Each of the five rows below runs once per language, ten rows in all, named "English: …" and
    // "Chinese: …".
    for (const bool chinese : {false, true}) {
        const char *language = chinese ? "Chinese" : "English";
        QTest::addRow("%s: a meeting", language) << chinese << "Weekly sync" << "123456789" << "654321";
        QTest::addRow("%s: a Chinese subject", language) << chinese << "周例会" << "987654321" << "135790";
        QTest::addRow("%s: no guest password", language) << chinese << "Open house" << "111222333" << "";
        // The subject carries %1 and %2 markers and the password carries a colon: the text must
        // still start with the subject unchanged, and parse must return "a:b" whole.
        QTest::addRow("%s: a subject with markers and colons", language)
            << chinese << "Plan %1: Q3 %2" << "444555666" << "a:b";
        // startsWith with an empty subject is always true, so this row checks only that the ID and
        // password are still found.
        QTest::addRow("%s: an empty subject", language) << chinese << "" << "777888999" << "246810";
    }
}

void tst_KvInvitationText::roundTrip()
{
    QFETCH(bool, chinese);
    QFETCH(QString, subject);
    QFETCH(QString, conferenceId);
    QFETCH(QString, password);

    // The translator is installed before build, so build's words come out in Chinese.
    if (chinese)
        QVERIFY(QCoreApplication::installTranslator(&m_zh));
    const QString text = KvInvitationText::build(subject, conferenceId, password);
    // The words are the language's own.
    QCOMPARE(text.contains(QLatin1String("Invite you to the meeting")), !chinese);
    QVERIFY2(text.startsWith(subject), qPrintable(text));

    // Only the ID and the password are compared; the subject is not checked on the way back.
    const std::optional<KvInvitationText::Meeting> meeting = KvInvitationText::parse(text);
    QVERIFY2(meeting.has_value(), qPrintable(text));
    QCOMPARE(meeting->conferenceId, conferenceId);
    QCOMPARE(meeting->password, password);
}

void tst_KvInvitationText::notAnInvitation_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("a plain ID") << "123456789";
    // An ID line with no password line after it.
    QTest::newRow("an ID line and nothing after it") << "ID:123456789";
    QTest::newRow("an empty ID") << "Weekly sync:\nID:\npassword:654321";
    // Without the colon the password line is not recognised, so the whole text is rejected even
    // though the ID is complete.
    QTest::newRow("no colon on the password line") << "Weekly sync:\nID:123456789\npassword 654321";
    QTest::newRow("prose") << "Meeting at ten\nroom 4";
}

void tst_KvInvitationText::notAnInvitation()
{
    QFETCH(QString, text);
    QVERIFY(!KvInvitationText::parse(text).has_value());
}

QTEST_GUILESS_MAIN(tst_KvInvitationText)
#include "tst_KvInvitationText.moc"
