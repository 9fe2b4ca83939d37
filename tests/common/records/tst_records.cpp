// The backend records: one parser each, with their conversions and defaults.
#include "records/ConferenceInfo.h"
#include "records/DepartmentInfo.h"
#include "records/MeetingAccountVo.h"
#include "records/UserInfo.h"
#include "records/UserServicePlan.h"

#include <QJsonDocument>
#include <QtTest>

namespace {
// Takes the top-level object of the parsed text; malformed text or a non-object top level yields
// an empty object, so a broken literal would show up as defaults rather than as a parse error.
QJsonObject json(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}
} // namespace

class TstRecords final : public QObject
{
    Q_OBJECT

private slots:
    void userNestedRecordsDefaultWhenAbsent()
    {
        // Only two keys are sent, so every other field, the nested records included, must show its
        // default.
        const UserInfo user = UserInfo::fromJson(json(R"({"id":"u1","pageNo":3})"));
        QCOMPARE(user.id, QStringLiteral("u1"));
        QCOMPARE(user.pageNo, 3);
        QCOMPARE(user.pageSize, 0); // listed key missing: 0
        // An absent nested record still gets its own defaults (1 and 10 for paging, 7 for ostype),
        // not zeros as the top-level pageSize does.
        QCOMPARE(user.meetingAccountVo.pageNo, 1);
        QCOMPARE(user.meetingAccountVo.pageSize, 10);
        QCOMPARE(user.meetingAccountVo.ostype, 7);
        QVERIFY(user.meetingAccountVo.sip.isEmpty());
        QCOMPARE(user.portalUserCompanyVo.pageSize, 10);
        // An absent plan leaves the optional empty rather than holding a default-built plan.
        QVERIFY(!user.userServicePlan.has_value());
        QVERIFY(!user.selected && !user.confirmed && !user.filterActive && !user.filterMatch);
    }

    void userFieldsAndNestedRecords()
    {
        // The adjacent raw literals join into one JSON text; the non-ASCII user name checks that
        // the UTF-8 text is decoded intact.
        const UserInfo user = UserInfo::fromJson(json(
            R"({"accessToken":"t","userName":"安","certification":"PERSONAL","createTime":"2021-03-04",)"
            R"("status":"1","ostype":6,"meetingAccountVo":{"sip":"8001","meetingPort":"5060","role":2},)"
            R"("portalUserCompanyVo":{"name":"ACME","logo":"l.png"}})"));
        QCOMPARE(user.accessToken, QStringLiteral("t"));
        QCOMPARE(user.userName, QStringLiteral("安"));
        // The sent certification text must come out equal to the class's constant for it.
        QCOMPARE(user.certification, QLatin1String(UserInfo::kCertificationPersonal));
        // A plain year-month-day text is read into a QDate.
        QCOMPARE(user.createTime, QDate(2021, 3, 4));
        QCOMPARE(user.status, 0); // a number sent as text reads as 0
        QCOMPARE(user.ostype, 6);
        QCOMPARE(user.meetingAccountVo.sip, QStringLiteral("8001"));
        QCOMPARE(user.meetingAccountVo.meetingPort, QStringLiteral("5060"));
        QCOMPARE(user.meetingAccountVo.role, 2);
        QCOMPARE(user.portalUserCompanyVo.name, QStringLiteral("ACME"));
        // A copy is complete and independent.
        UserInfo copy = user;
        // Changing a nested field of the copy must leave the original untouched, so nested records
        // are not shared between copies.
        copy.meetingAccountVo.sip = QStringLiteral("x");
        QCOMPARE(user.meetingAccountVo.sip, QStringLiteral("8001"));
    }

    void conferenceTimesInLocalTime_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QDateTime>("local");
        // Each valid row expects the local wall-clock time eight hours after the sent one, so
        // 02:00 becomes 10:00 here and 20:30 becomes 04:30 on the next day in the row below.
        QTest::newRow("ISO") << "2020-05-01T02:00:00" << QDateTime(QDate(2020, 5, 1), QTime(10, 0), Qt::LocalTime);
        QTest::newRow("crossing midnight") << "2020-05-01T20:30:00"
                                           << QDateTime(QDate(2020, 5, 2), QTime(4, 30), Qt::LocalTime);
        // Text that is not a date must give an invalid QDateTime, which the test then checks only
        // through isValid.
        QTest::newRow("not a date") << "soon" << QDateTime();
    }
    void conferenceTimesInLocalTime()
    {
        QFETCH(QString, sent);
        QFETCH(QDateTime, local);
        QJsonObject o;
        o.insert(QStringLiteral("startTime"), sent);
        const ConferenceInfo info = ConferenceInfo::fromJson(o);
        QCOMPARE(info.startTime.isValid(), local.isValid());
        if (local.isValid()) {
            QCOMPARE(info.startTime.timeSpec(), Qt::LocalTime);
            QCOMPARE(info.startTime, local);
            // QDateTime equality compares instants, so the wall-clock time is compared as well to
            // pin down the local reading itself.
            QCOMPARE(info.startTime.time(), local.time());
        }
    }

    void conferencePasswords_data()
    {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QString>("chair");
        QTest::addColumn<QString>("guest");
        // The general entry comes first, so the chair password is picked by role and not by
        // position.
        QTest::newRow("both") << QByteArray(R"([{"conferenceRole":"general","password":"g"},{"conferenceRole":"chair","password":"c"}])")
                              << "c" << "g";
        QTest::newRow("chair only") << QByteArray(R"([{"conferenceRole":"chair","password":"c"}])") << "c" << QString();
        // Any role other than chair fills the guest password, and a later such entry overwrites an
        // earlier one: g2 replaces g1.
        QTest::newRow("last wins") << QByteArray(R"([{"conferenceRole":"x","password":"g1"},{"conferenceRole":"y","password":"g2"}])")
                                   << QString() << "g2";
        // "Chair" does not equal "chair", so this entry falls through to the guest password.
        QTest::newRow("role is case-sensitive") << QByteArray(R"([{"conferenceRole":"Chair","password":"c"}])")
                                                << QString() << "c";
        QTest::newRow("absent") << QByteArray("[]") << QString() << QString();
    }
    void conferencePasswords()
    {
        QFETCH(QByteArray, entries);
        QFETCH(QString, chair);
        QFETCH(QString, guest);
        // The other keys stay the same in every row: size sent as a string and ischair as a
        // boolean check further conversions in the same parse.
        const ConferenceInfo info =
            ConferenceInfo::fromJson(json("{\"passwordEntry\":" + entries + ",\"size\":\"5\",\"ischair\":true}"));
        QCOMPARE(info.chairPassword, chair);
        QCOMPARE(info.guestPassword, guest);
        QCOMPARE(info.size, 0); // sent as a string
        QVERIFY(info.ischair);
        // An absent pageNo defaults to 1 for a conference.
        QCOMPARE(info.pageNo, 1);
    }

    void conferenceAttendeesInOrder()
    {
        const ConferenceInfo info = ConferenceInfo::fromJson(json(
            R"({"partAttendeeInfo":[{"name":"a","isMute":1,"hidePhone":true},{"name":"b","role":2,"type":"x"}]})"));
        QCOMPARE(info.partAttendeeInfo.size(), 2);
        QCOMPARE(info.partAttendeeInfo[0].name, QStringLiteral("a"));
        QCOMPARE(info.partAttendeeInfo[0].isMute, 1);
        QVERIFY(info.partAttendeeInfo[0].hidePhone);
        QCOMPARE(info.partAttendeeInfo[1].role, 2);
        QCOMPARE(info.partAttendeeInfo[1].type, QStringLiteral("x"));
    }

    void planEpochDates_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QDate>("date");
        // 1588348800 is 2020-05-01T16:00:00Z, already 2020-05-02 at UTC+8.
        QTest::newRow("seconds") << QByteArray("1588348800") << QDate(2020, 5, 2);
        // A thirteen-digit value is taken as milliseconds, so the extra 123 ms leave the same day
        // as the seconds row.
        QTest::newRow("milliseconds") << QByteArray("1588348800123") << QDate(2020, 5, 2);
        // A count of seconds sent as text is accepted here, unlike the numeric status and size
        // fields, which read text as 0.
        QTest::newRow("seconds as text") << QByteArray("\"1588348800\"") << QDate(2020, 5, 2);
        QTest::newRow("milliseconds as text") << QByteArray("\"1588348800999\"") << QDate(2020, 5, 2);
        // The fraction of a second is dropped and does not move the day.
        QTest::newRow("fraction of a second") << QByteArray("1588348800.9") << QDate(2020, 5, 2);
        // Beyond any integer type: read by its first ten digits like the same text, 1000000000 and
        // -100000000 seconds.
        QTest::newRow("huge number") << QByteArray("1e300") << QDate(2001, 9, 9);
        QTest::newRow("huge negative number") << QByteArray("-1e300") << QDate(1966, 10, 31);
        // Text that is not a number gives a null QDate, as does a JSON null in the next row.
        QTest::newRow("garbage") << QByteArray("\"never\"") << QDate();
        QTest::newRow("absent") << QByteArray("null") << QDate();
    }
    void planEpochDates()
    {
        QFETCH(QByteArray, value);
        QFETCH(QDate, date);
        // peopleNumberAll is sent as -1 in every row and must stay -1, so a negative count is
        // neither clamped nor treated as missing.
        const UserServicePlan plan = UserServicePlan::fromJson(json("{\"timeExpires\":" + value + ",\"peopleNumberAll\":-1}"));
        QCOMPARE(plan.timeExpires, date);
        QCOMPARE(plan.peopleNumberAll, -1);
    }

    void departmentMembers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("group");
        // Kind selects both the name key (departmentName or groupName) and which member field
        // receives the parent's id; the other field stays empty.
        QTest::newRow("department") << int(DepartmentInfo::Kind::Department) << "d1" << QString();
        QTest::newRow("group") << int(DepartmentInfo::Kind::Group) << QString() << "d1";
    }
    void departmentMembers()
    {
        QFETCH(int, kind);
        QFETCH(QString, department);
        QFETCH(QString, group);
        // fromJson returns something used through ->, and its users are reached through -> as
        // well.
        const auto info = DepartmentInfo::fromJson(
            json(R"({"departmentName":"D","groupName":"G","id":"d1","childList":[{"id":"a","status":0},{"id":"b","status":3}]})"),
            DepartmentInfo::Kind(kind));
        QCOMPARE(info->name, kind == int(DepartmentInfo::Kind::Department) ? QStringLiteral("D") : QStringLiteral("G"));
        // Two children are sent but one is kept; the children differ only in id and status, so the
        // status decides which one stays.
        QCOMPARE(int(info->users.size()), 1);
        // The kept member carries the parent's id d1 in departmentId or groupId, depending on the
        // Kind.
        QCOMPARE(info->users[0]->departmentId, department);
        QCOMPARE(info->users[0]->groupId, group);
        QCOMPARE(info->pageNo, 0); // listed key missing: 0
    }
};

QTEST_GUILESS_MAIN(TstRecords)
#include "tst_records.moc"
