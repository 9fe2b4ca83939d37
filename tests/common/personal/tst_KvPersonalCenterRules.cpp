// The personal centre's and the plan page's texts, and the help address, without a screen.

#include "personal/KvHelpAddress.h"
#include "personal/KvPersonalCenterRules.h"
#include "personal/KvServicePlanFill.h"
#include "records/UserInfo.h"
#include "records/UserServicePlan.h"
#include "state/KvSettings.h"

#include <QtTest>

using Rules = KvPersonalCenterRules;
// Registers TabChange with the meta-type system so it can be used as a QTest column type.
Q_DECLARE_METATYPE(Rules::TabChange)

namespace {
// The unit text appended after minute counts in the expected plan texts.
const QString kMinutes = QString::fromUtf8("\xe5\x88\x86\xe9\x92\x9f");
} // namespace

class tst_KvPersonalCenterRules final : public QObject
{
    Q_OBJECT

private slots:
    // Only the exact upper-case values change the tab: PERSONAL hides it and ENTERPRISE shows it.
    // Lower case, empty and unknown values leave it as it is.
    void companyTab_data()
    {
        QTest::addColumn<QString>("certification");
        QTest::addColumn<Rules::TabChange>("change");
        QTest::newRow("personal") << "PERSONAL" << Rules::TabChange::Hide;
        QTest::newRow("enterprise") << "ENTERPRISE" << Rules::TabChange::Show;
        QTest::newRow("empty") << "" << Rules::TabChange::Keep;
        QTest::newRow("other case") << "personal" << Rules::TabChange::Keep;
        QTest::newRow("unknown") << "GOVERNMENT" << Rules::TabChange::Keep;
    }
    void companyTab()
    {
        QFETCH(QString, certification);
        QFETCH(Rules::TabChange, change);
        QCOMPARE(Rules::companyTab(certification), change);
    }

    // displayName falls back to the account when userName is empty, and is empty when both are.
    // orNotSet returns "Not Set" for an empty value and otherwise passes the value through, so a
    // phone of "1" stays "1".
    void personalFields_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("shownPhone");
        QTest::addColumn<QString>("shownEmail");
        QTest::newRow("all set") << "Li Lei" << "lilei" << "13800000000" << "li@example.com"
                                 << "Li Lei" << "13800000000" << "li@example.com";
        QTest::newRow("no phone, no e-mail") << "Li Lei" << "lilei" << "" << "" << "Li Lei" << "Not Set" << "Not Set";
        QTest::newRow("no name") << "" << "lilei" << "1" << "" << "lilei" << "1" << "Not Set";
        QTest::newRow("nothing") << "" << "" << "" << "" << "" << "Not Set" << "Not Set";
    }
    void personalFields()
    {
        QFETCH(QString, userName);
        QFETCH(QString, account);
        QFETCH(QString, phone);
        QFETCH(QString, email);
        UserInfo user;
        user.userName = userName;
        user.account = account;
        user.phone = phone;
        user.email = email;
        QTEST(Rules::displayName(user), "shownName");
        QTEST(Rules::orNotSet(user.phone), "shownPhone");
        QTEST(Rules::orNotSet(user.email), "shownEmail");
    }

    // Empty shows "Not Set". Names of up to 20 characters are unchanged. Longer names keep their
    // first 20 characters plus "...", so both the 21- and 25-letter names become
    // ABCDEFGHIJKLMNOPQRST...
    void companyName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << "" << "Not Set";
        QTest::newRow("short") << "Kiravo" << "Kiravo";
        QTest::newRow("exactly 20") << "ABCDEFGHIJKLMNOPQRST" << "ABCDEFGHIJKLMNOPQRST";
        QTest::newRow("21") << "ABCDEFGHIJKLMNOPQRSTU" << "ABCDEFGHIJKLMNOPQRST...";
        QTest::newRow("25") << "ABCDEFGHIJKLMNOPQRSTUVWXY" << "ABCDEFGHIJKLMNOPQRST...";
        // Characters, not bytes: a Chinese name is cut after 20 of its characters.
        QTest::newRow("25 Chinese") << QString(25, QChar(0x4F01)) << QString(20, QChar(0x4F01)) + "...";
    }
    void companyName()
    {
        QFETCH(QString, name);
        QTEST(Rules::shortCompanyName(name), "shown");
    }

    // A value of -1 means no limit. The two duration fields then show "No Limit " (trailing space)
    // plus the minute unit, while number and rooms show "No Limit " alone. Only the row with a
    // total of 0 minutes shows "expired" despite the 2027 date; a remaining 0 with a total of 60
    // still shows the date. An empty company shows "Not Set".
    void planFill_data()
    {
        QTest::addColumn<int>("callDurationAll");
        QTest::addColumn<int>("callDuration");
        QTest::addColumn<int>("peopleNumberAll");
        QTest::addColumn<int>("roomQuantityAll");
        QTest::addColumn<QString>("companyName");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("rooms");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("validity");
        QTest::newRow("limited") << 1000 << 250 << 50 << 3 << "Kiravo Ltd" << "1000" + kMinutes << "250" + kMinutes
                                 << "50" << "3" << "Kiravo Ltd" << "2027-06-30";
        QTest::newRow("no limit") << -1 << -1 << -1 << -1 << "Kiravo Ltd" << "No Limit " + kMinutes
                                  << "No Limit " + kMinutes << "No Limit " << "No Limit " << "Kiravo Ltd" << "2027-06-30";
        QTest::newRow("expired") << 0 << 0 << 10 << 1 << "Kiravo Ltd" << "0" + kMinutes << "0" + kMinutes << "10"
                                 << "1" << "Kiravo Ltd" << "expired";
        QTest::newRow("zero rooms, no company") << 60 << 0 << 0 << 0 << "" << "60" + kMinutes << "0" + kMinutes << "0"
                                                << "0" << "Not Set" << "2027-06-30";
    }
    void planFill()
    {
        QFETCH(int, callDurationAll);
        QFETCH(int, callDuration);
        QFETCH(int, peopleNumberAll);
        QFETCH(int, roomQuantityAll);
        QFETCH(QString, companyName);
        UserServicePlan plan;
        plan.name = QStringLiteral("Gold");
        plan.callDurationAll = callDurationAll;
        plan.callDuration = callDuration;
        plan.peopleNumberAll = peopleNumberAll;
        plan.roomQuantityAll = roomQuantityAll;
        plan.companyName = companyName;
        // The validity text shows this date in yyyy-MM-dd form, as 2027-06-30.
        plan.timeExpires = QDate(2027, 6, 30);
        const KvServicePlanFill fill = KvServicePlanFill::fromPlan(plan);
        QCOMPARE(fill.servicePlan, QStringLiteral("Gold"));
        QTEST(fill.servicePlanDuration, "duration");
        QTEST(fill.remainingTime, "remaining");
        QTEST(fill.number, "number");
        QTEST(fill.roomCount, "rooms");
        QTEST(fill.company, "company");
        QTEST(fill.termOfValidity, "validity");
    }

    // The page name is appended after a slash without normalising the base. A trailing slash
    // therefore gives "//", and a port and path are kept.
    void helpAddress_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain") << "https://meet.example.com" << "https://meet.example.com/help-center-win.html";
        QTest::newRow("trailing slash") << "https://meet.example.com/" << "https://meet.example.com//help-center-win.html";
        QTest::newRow("port and path") << "https://127.0.0.1:8443/kv" << "https://127.0.0.1:8443/kv/help-center-win.html";
    }
    void helpAddress()
    {
        QFETCH(QString, base);
        QTEST(KvHelpAddress::url(base), "url");
        // The overload without arguments reads the base from KvSettings and must build the same
        // address. The setting is reset afterwards.
        KvSettings::instance().serverAddress = base;
        QTEST(KvHelpAddress::url(), "url");
        KvSettings::instance().reset();
    }
};

QTEST_GUILESS_MAIN(tst_KvPersonalCenterRules)
#include "tst_KvPersonalCenterRules.moc"
