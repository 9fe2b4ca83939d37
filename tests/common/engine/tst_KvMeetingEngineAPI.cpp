// The records and the configuration text the client hands to the meeting agent.

#include "engine/KvMeetingAgentCallback.h"
#include "engine/KvMeetingAgentNotify.h"
#include "engine/KvMeetingEngineAPI.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextCodec>
#include <QtTest>

#include <cstring>

using namespace meetingsdkagent;

namespace {

// True when every byte from `from` to the end of the field is zero.
bool zeroFrom(const char *field, int size, int from)
{
    // If from is already at or past size the loop doesn't run and the result is true.
    for (int i = from; i < size; ++i) {
        if (field[i] != 0)
            return false;
    }
    return true;
}

} // namespace

class tst_KvMeetingEngineAPI : public QObject
{
    Q_OBJECT

private slots:
    // In every row the link prefix is the address plus '/', even when the address already ends in
    // '/' or is empty. The quote row only parses if configText escapes the '"'.
    void configText_data()
    {
        QTest::addColumn<QString>("serverAddress");
        QTest::addColumn<QString>("linkPrefix");
        QTest::newRow("plain") << "https://meet.example.test" << "https://meet.example.test/";
        QTest::newRow("trailing slash doubles") << "https://meet.example.test/" << "https://meet.example.test//";
        QTest::newRow("empty") << "" << "/";
        QTest::newRow("quote is escaped") << "https://a\"b" << "https://a\"b/";
    }
    void configText()
    {
        QFETCH(QString, serverAddress);
        QFETCH(QString, linkPrefix);
        const QByteArray text = KvMeetingEngineAPI::configText(serverAddress);

        // Whitespace: exactly three tab pairs and one trailing space, nothing else.
        QCOMPARE(text.count('\t'), 6);
        QCOMPARE(text.count(' '), 1);
        QVERIFY(text.endsWith("}}}} "));
        QVERIFY(text.contains(",\t\t\"isCustomizedClick\":true}"));
        QVERIFY(text.contains("{\"id\":\"hands_up\",\t\t\"showAsAction\":\"never\"}"));
        QVERIFY(text.contains("{\"id\":\"rename\",\t\t\"showAsAction\":\"never\"}"));
        QVERIFY(text.startsWith("{\"frame\":{\"name\":\"KIRAVO\",\"linkPrefix\":\""));

        // And it is the JSON the engine expects, keys in order.
        QJsonParseError error{};
        // Parsing shows that the unusual whitespace still leaves valid JSON.
        const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject frame = doc.object().value("frame").toObject();
        QCOMPARE(frame.value("name").toString(), QString("KIRAVO"));
        QCOMPARE(frame.value("linkPrefix").toString(), linkPrefix);
        // The buttons sit at frame → confMenu → toolBar → button.
        const QJsonArray buttons = frame.value("confMenu").toObject().value("toolBar").toObject().value("button").toArray();
        QStringList ids;
        for (const QJsonValue &b : buttons)
            ids << b.toObject().value("id").toString() + ':' + b.toObject().value("showAsAction").toString();
        // Only invite has showAsAction "ifRoom"; every other button is "never".
        QCOMPARE(ids, QStringList({"invite:ifRoom", "call_other_number:never", "hands_up:never",
                                   "change_chairman_auth:never", "rename:never", "lock_conf:never", "feedback:never"}));
        QCOMPARE(buttons.at(0).toObject().value("isCustomizedClick").toBool(), true);
        // QJsonObject sorts its keys, so key order can only be checked on the raw text.
        QVERIFY(text.indexOf("\"frame\"") < text.indexOf("\"name\""));
        QVERIFY(text.indexOf("\"linkPrefix\"") < text.indexOf("\"confMenu\""));
    }

    void configTextPlainAddressByteForByte()
    {
        // Matches byte for byte, including where the tab pairs sit and the space after the four
        // closing braces.
        const QByteArray expected =
            "{\"frame\":{\"name\":\"KIRAVO\",\"linkPrefix\":\"https://h/\",\"confMenu\":{\"toolBar\":{\"button\":["
            "{\"id\":\"invite\",\"showAsAction\":\"ifRoom\",\t\t\"isCustomizedClick\":true},"
            "{\"id\":\"call_other_number\",\"showAsAction\":\"never\"},{\"id\":\"hands_up\",\t\t\"showAsAction\":\"never\"},"
            "{\"id\":\"change_chairman_auth\",\"showAsAction\":\"never\"},{\"id\":\"rename\",\t\t\"showAsAction\":\"never\"},"
            "{\"id\":\"lock_conf\",\"showAsAction\":\"never\"},{\"id\":\"feedback\",\"showAsAction\":\"never\"}]}}}} ";
        QCOMPARE(KvMeetingEngineAPI::configText("https://h"), expected);
    }

    // Only kinds 0 and 2 give media type 1; 1, 3 and -1 give 0.
    void mediaType_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("mediaType");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("1 voice") << 1 << 0;
        QTest::newRow("2 video") << 2 << 1;
        QTest::newRow("3") << 3 << 0;
        QTest::newRow("-1") << -1 << 0;
    }
    void mediaType()
    {
        QFETCH(int, kind);
        QFETCH(int, mediaType);
        QCOMPARE(KvMeetingEngineAPI::mediaTypeForKind(kind), mediaType);
        MeetingAgentConfParam record;
        // Filling with 0xAB makes any byte that fillConfRecord leaves unwritten show up in the
        // checks below.
        std::memset(&record, 0xAB, sizeof record);
        KvMeetingEngineAPI::fillConfRecord(&record, "Weekly", kind);
        QCOMPARE(record.mediaType, mediaType);
        QCOMPARE(int(record.flag), 1);
        QCOMPARE(QByteArray(record.subject), QByteArray("Weekly"));
        // "Weekly" is 6 bytes, so every byte from 6 to the end must be zero: the field is
        // zero-padded, not just terminated.
        QVERIFY(zeroFrom(record.subject, sizeof record.subject, 6));
        // Only the first three reserved bytes are checked, as chars.
        QVERIFY(zeroFrom(reinterpret_cast<const char *>(record.reserved), 3, 0));
    }

    void textIsCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("stored");
        const QString fifteen(15, 'x');
        QTest::newRow("fits exactly") << fifteen << fifteen.toUtf8();
        QTest::newRow("one too long") << fifteen + 'y' << fifteen.toUtf8();
        // "会" is three bytes: 14 + 3 does not fit in 15, so it goes whole.
        QTest::newRow("no half character") << QString(14, 'x') + QString::fromUtf8("会") << QString(14, 'x').toUtf8();
        QTest::newRow("whole character fits") << QString(12, 'x') + QString::fromUtf8("会")
                                              << (QString(12, 'x') + QString::fromUtf8("会")).toUtf8();
        QTest::newRow("empty") << QString() << QByteArray();
    }
    // Join fields are cut only at UTF-8 character boundaries, and every unused byte is zeroed.
    void textIsCut()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, stored);
        // The join record's 16-byte conference id: 15 bytes of text at most.
        MeetingAgentJoinParam record;
        std::memset(&record, 0xAB, sizeof record);
        KvMeetingEngineAPI::fillJoinRecord(&record, text, "pw", "Alice");
        // qstrnlen never reads past the field, even if it held no terminator.
        QCOMPARE(QByteArray(record.confId, int(qstrnlen(record.confId, sizeof record.confId))), stored);
        QVERIFY(zeroFrom(record.confId, sizeof record.confId, stored.size()));
        QCOMPARE(QByteArray(record.password), QByteArray("pw"));
        QVERIFY(zeroFrom(record.password, sizeof record.password, 2));
        QCOMPARE(QByteArray(record.displayName), QByteArray("Alice"));
        QVERIFY(zeroFrom(record.displayName, sizeof record.displayName, 5));
    }

    void loginRecord()
    {
        MeetingAgentLoginParam record;
        std::memset(&record, 0xAB, sizeof record);
        // "张三" is 6 UTF-8 bytes. The 200-character password is cut to 127 bytes, with the
        // terminator at index 127.
        KvMeetingEngineAPI::fillLoginRecord(&record, QString::fromUtf8("张三"), QString(200, 'p'));
        // reserved must be set to 0 despite the 0xAB fill.
        QCOMPARE(record.reserved, 0);
        QCOMPARE(QString::fromUtf8(record.account), QString::fromUtf8("张三"));
        QVERIFY(zeroFrom(record.account, sizeof record.account, 6));
        QCOMPARE(QByteArray(record.password), QByteArray(127, 'p'));
        QCOMPARE(record.password[127], '\0');
    }

    // The work directory gets every '/' turned into '\' and a trailing '\' added, so "/opt/kiravo"
    // becomes "\opt\kiravo\".
    void initRecord_data()
    {
        QTest::addColumn<QString>("cwd");
        QTest::addColumn<QString>("workDir");
        QTest::newRow("posix") << "/opt/kiravo" << "\\opt\\kiravo\\";
        QTest::newRow("windows") << "C:/Program Files/KIRAVO" << "C:\\Program Files\\KIRAVO\\";
        QTest::newRow("chinese") << QString::fromUtf8("D:/会议") << QString::fromUtf8("D:\\会议\\");
    }
    void initRecord()
    {
        QFETCH(QString, cwd);
        QFETCH(QString, workDir);
        MeetingAgentInitParam record;
        std::memset(&record, 0xAB, sizeof record);
        KvMeetingEngineAPI::fillInitRecord(&record, cwd);
        // The init record must carry the two bridge singletons as the agent's notify and callback
        // interfaces.
        QCOMPARE(static_cast<MeetingAgentNotify *>(KvMeetingAgentNotify::instance()), record.notify);
        QCOMPARE(static_cast<MeetingAgentCallback *>(KvMeetingAgentCallback::instance()), record.callback);
        // Expected bytes come from the same GB18030 codec, so the Chinese row checks the encoding
        // and not UTF-8.
        QTextCodec *gb = QTextCodec::codecForName("GB18030");
        const QByteArray expected = gb->fromUnicode(workDir);
        QCOMPARE(QByteArray(record.workDir), expected);
        QVERIFY(zeroFrom(record.workDir, sizeof record.workDir, expected.size()));
        QCOMPARE(QByteArray(record.appName), QByteArray("KIRAVO"));
        QVERIFY(zeroFrom(record.appName, sizeof record.appName, 6));
    }

    void gb18030CutKeepsWholeCharacters()
    {
        // 508 ASCII bytes, then "会" (2 bytes in GB18030) and "🙂" (4 bytes): only "会" still fits in 511.
        const QString path = QString(508, 'a') + QString::fromUtf8("会🙂");
        char field[512];
        // The field leaves room for 511 text bytes. 508 + 2 = 510 fits, while adding the 4-byte
        // "🙂" would make 514, so the cut falls before it.
        KvMeetingEngineAPI::setText(field, sizeof field, path, QTextCodec::codecForName("GB18030"));
        const QByteArray stored(field);
        QCOMPARE(stored.size(), 510);
        QCOMPARE(QTextCodec::codecForName("GB18030")->toUnicode(stored), QString(508, 'a') + QString::fromUtf8("会"));
        QCOMPARE(field[510], '\0');
        // Both bytes past the text are zero, so the field is zeroed after the cut point too.
        QCOMPARE(field[511], '\0');
    }

    void attendeesInKeyOrder()
    {
        // QMap iterates in key order, so the attendees are inserted out of order and must come out
        // sorted by SIP key: 1001, 2002, 3003.
        QMap<QString, QString> members;
        members.insert("sip:3003", "Carol");
        members.insert("sip:1001", QString::fromUtf8("王五"));
        // An empty display name has to come out as an empty field.
        members.insert("sip:2002", "");
        MeetingAgentAttendee array[3];
        std::memset(array, 0xAB, sizeof array);
        KvMeetingEngineAPI::fillAttendees(array, members);
        const char *sips[] = {"sip:1001", "sip:2002", "sip:3003"};
        const QString names[] = {QString::fromUtf8("王五"), QString(), "Carol"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(QByteArray(array[i].sipNumber), QByteArray(sips[i]));
            QCOMPARE(QString::fromUtf8(array[i].displayName), names[i]);
            QVERIFY(zeroFrom(array[i].reserved, sizeof array[i].reserved, 0));
            // 8 is the length of each "sip:NNNN" key; everything after it must be zero.
            QVERIFY(zeroFrom(array[i].sipNumber, sizeof array[i].sipNumber, 8));
        }
    }
};

QTEST_GUILESS_MAIN(tst_KvMeetingEngineAPI)
#include "tst_KvMeetingEngineAPI.moc"
