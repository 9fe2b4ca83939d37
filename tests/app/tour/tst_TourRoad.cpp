// A tour of every page of KIRAVO, for a reviewer to see the whole client without running it, at the
// size of the test's own X server (1920x1080 or 1366x768; the client is laid out for both). Signed
// out: the home page and the sign-in page. The personal account signs in by password and opens its
// personal centre (two tabs) and its service plan, then signs out; the company account signs in by
// verification code and visits the start page, the reservation's date picker, the attendee picker, the
// join page, its meetings with one meeting's details card, the personal centre's three tabs and the
// help centre. Each page is kept as test-artifacts/tour/tour-<width>-<step>-<page>.png. The client runs
// in its normal language, Chinese.
#include "KvRoadFixture.h"
#include "KvScreenDriver.h"

#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {
constexpr int kStepWaitMs = 20000;
// Time for a page to finish drawing after the client logged its change, before it is shot.
constexpr int kSettleMs = 800;
const QString kArtefactDir = QStringLiteral(KV_ARTIFACT_DIR "/tour");
// The width the client's pages are designed for; its 1400x900 window is scaled by width / 1920.
constexpr double kDesignScreenWidth = 1920.0;
const QSize kDesignWindow(1400, 900);

// Places on the designed 1400x900 window, relative to its top-left corner; scaled with the screen.
const QPoint kHomeVideoButton(237, 524);
const QPoint kAccountField(700, 288);
const QPoint kPasswordField(700, 441);
const QPoint kSwitchSignInMode(995, 709);
const QPoint kCodeField(600, 465);
const QPoint kGetCodeButton(970, 465);
const QPoint kPersonalButton(1230, 32);
const QPoint kMenuPersonalInfo(1225, 92);
const QPoint kMenuHelpCenter(1225, 134);
const QPoint kMenuLogOut(1225, 178);
const QPoint kCentreExitButton(1345, 79);
const QPoint kCalendarButton(1184, 413);
// An empty spot of the start page: clicking it takes the focus from the date picker, which closes.
const QPoint kStartPageBlank(100, 750);
const QPoint kAddChip(558, 558);
const QPoint kPickerCancel(1180, 858);
const QPoint kNavigationJoin(166, 346);
const QPoint kNavigationMyMeetings(166, 434);

// Places that do not follow the screen scale in proportion (rows and tabs keep fixed gaps and text
// heights), in pixels of the window, read off its screenshots at each size.
struct UnscaledPlaces
{
    int screenWidth;
    int tabY;        // the personal centre's tab row
    int firstTabX;   // the first tab's centre
    int tabPitch;    // from one tab's centre to the next
    int firstRowY;   // the my-meetings list: centre of its first entry (a day's head)
    int rowPitch;    // from one entry to the next (heads and meetings alike)
    int detailsX;    // a meeting row's details button
};
constexpr UnscaledPlaces kUnscaled[] = {
    {1920, 212, 99, 142, 189, 100, 1105},
    {1366, 154, 70, 125, 141, 80, 795},
};

const char *const kSoloAccount = "solo";
const char *const kSoloPassword = "solo1234";
// The demo user's phone number: a verification code goes to a phone number or e-mail address.
const char *const kDemoPhone = "13800000001";
const QString kDetailsSubject = QStringLiteral("Quarterly");

QString run(const QString &program, const QStringList &args)
{
    return KvRoadFixture::runTool(program, args, kStepWaitMs);
}
} // namespace

class tst_TourRoad final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void tour();

private:
    QPoint at(const QPoint &designed) const;
    void click(const QPoint &designed) { m_screen.click(at(designed)); }
    // Clears the field and types the text into it.
    void retype(const QPoint &designed, const QString &text);
    // Waits for the main window to show the page (the class name its log gives the title bar's parent).
    bool reached(const QString &page);
    QString shownPage() const;
    // Saves the window (or the whole screen, for cards that stand out of it) as the tour's next step.
    bool shoot(const QString &page, bool wholeScreen = false);
    // The code the backend last sent to this address, empty when none.
    QString verificationCode(const QString &address) const;
    int requests(const char *api) const;

    std::unique_ptr<KvRoadFixture> m_road;
    std::unique_ptr<QProcess> m_client;
    KvScreenDriver m_screen{kStepWaitMs};
    QSize m_screenSize;
    double m_scale = 1.0;
    const UnscaledPlaces *m_unscaled = nullptr;
    int m_step = 0;
    QStringList m_shots;
};

void tst_TourRoad::initTestCase()
{
    QVERIFY(QDir().mkpath(kArtefactDir));
    const QStringList size = run("xdotool", {"getdisplaygeometry"}).split(QLatin1Char(' '));
    QCOMPARE(size.size(), 2);
    m_screenSize = QSize(size.at(0).toInt(), size.at(1).toInt());
    m_scale = m_screenSize.width() / kDesignScreenWidth;
    for (const UnscaledPlaces &places : kUnscaled) {
        if (places.screenWidth == m_screenSize.width())
            m_unscaled = &places;
    }
    QVERIFY2(m_unscaled, "the tour knows the screens 1920 and 1366 pixels wide");
    // Earlier runs' pictures of this size would mislead a reviewer.
    const QDir artefacts(kArtefactDir);
    for (const QString &old : artefacts.entryList({QStringLiteral("tour-%1-*.png").arg(m_screenSize.width())}))
        QFile::remove(artefacts.filePath(old));
    m_road = std::make_unique<KvRoadFixture>("KV_TOUR_ROAD_TAG");
    QVERIFY(m_road->isValid());
}

void tst_TourRoad::cleanupTestCase()
{
    m_road.reset();
    m_client.reset();
}

QPoint tst_TourRoad::at(const QPoint &designed) const
{
    return QPoint(int(std::lround(designed.x() * m_scale)), int(std::lround(designed.y() * m_scale)));
}

void tst_TourRoad::retype(const QPoint &designed, const QString &text)
{
    run("xdotool", {"windowfocus", m_screen.window()});
    click(designed);
    m_screen.key("ctrl+a");
    run("xdotool", {"type", "--delay", "20", text});
}

QString tst_TourRoad::shownPage() const
{
    const QByteArray log = m_road->dayLog();
    const int line = log.lastIndexOf(" titleBar ");
    if (line < 0)
        return {};
    const QByteArray rest = log.mid(line + 10);
    return QString::fromLatin1(rest.left(rest.indexOf('(')));
}

bool tst_TourRoad::reached(const QString &page)
{
    if (!QTest::qWaitFor([&] { return shownPage() == page; }, kStepWaitMs)) {
        qWarning() << "expected the page" << page << "but the window shows" << shownPage();
        return false;
    }
    QTest::qWait(kSettleMs);
    return true;
}

bool tst_TourRoad::shoot(const QString &page, bool wholeScreen)
{
    const QString name = QStringLiteral("tour-%1-%2-%3.png")
                             .arg(m_screenSize.width())
                             .arg(++m_step, 2, 10, QLatin1Char('0'))
                             .arg(page);
    const QRect window(QPoint(0, 0), at(QPoint(kDesignWindow.width(), kDesignWindow.height())));
    m_shots << name;
    // The pointer waits outside the window, so no button is shot lit by its hover.
    run("xdotool", {"mousemove", QString::number(m_screenSize.width() - 1), QString::number(m_screenSize.height() - 1)});
    QTest::qWait(100);
    return m_screen.shoot(kArtefactDir, name, wholeScreen ? QRect() : window);
}

QString tst_TourRoad::verificationCode(const QString &address) const
{
    const QJsonObject info = m_road->serverInfo();
    const QJsonObject answer = QJsonDocument::fromJson(
                                   run("curl", {"-s", "--cacert", info.value("caFile").toString(), "-H",
                                                "X-Admin-Token: " + info.value("adminToken").toString(),
                                                info.value("baseUrl").toString() + "/admin/codes"})
                                       .toUtf8())
                                   .object();
    QString code;
    for (const QJsonValue &entry : answer.value("codes").toArray()) {
        if (entry.toObject().value("address").toString() == address && !entry.toObject().value("used").toBool())
            code = entry.toObject().value("code").toString();
    }
    return code;
}

int tst_TourRoad::requests(const char *api) const
{
    return m_road->backendRequests(QStringLiteral("/api/oauth/v01/") + QLatin1String(api)).size();
}


void tst_TourRoad::tour()
{
    m_client = m_screen.startSignedOutClient(*m_road);
    QVERIFY(m_client);

    // Signed out, on a window of the designed size scaled to the screen.
    const QString geometry = run("xdotool", {"getwindowgeometry", "--shell", m_screen.window()});
    QVERIFY2(geometry.contains(QStringLiteral("WIDTH=%1").arg(at(QPoint(kDesignWindow.width(), 0)).x())) &&
                 geometry.contains(QStringLiteral("HEIGHT=%1").arg(at(QPoint(0, kDesignWindow.height())).y())),
             qPrintable(geometry));
    QVERIFY(reached("KvMainFrame"));
    QVERIFY(shoot("home"));
    click(kHomeVideoButton);
    QVERIFY(reached("KvLoginFrame"));
    QVERIFY(shoot("sign-in-password"));

    // The personal account by password: back on the home page, its menu, its centre without the
    // company tab, and its service plan.
    retype(kAccountField, kSoloAccount);
    retype(kPasswordField, kSoloPassword);
    m_screen.key("Return");
    QTRY_COMPARE_WITH_TIMEOUT(requests("hloginSuccess.do"), 1, kStepWaitMs);
    QVERIFY(reached("KvMainFrame"));
    QVERIFY(shoot("home-signed-in"));
    click(kPersonalButton);
    QTest::qWait(kSettleMs);
    QVERIFY(shoot("personal-menu"));
    click(kMenuPersonalInfo);
    QVERIFY(reached("KvPersonalCenterFrame"));
    QVERIFY(shoot("personal-centre-solo"));
    const int plans = requests("userserviceplan.do");
    m_screen.click(QPoint(m_unscaled->firstTabX + m_unscaled->tabPitch, m_unscaled->tabY));
    QTRY_COMPARE_WITH_TIMEOUT(requests("userserviceplan.do"), plans + 1, kStepWaitMs);
    QTest::qWait(kSettleMs);
    QVERIFY(shoot("service-plan-solo"));
    click(kCentreExitButton);
    QTRY_VERIFY_WITH_TIMEOUT(shownPage() != QLatin1String("KvPersonalCenterFrame"), kStepWaitMs);
    click(kPersonalButton);
    QTest::qWait(kSettleMs);
    click(kMenuLogOut);
    QTRY_COMPARE_WITH_TIMEOUT(requests("logout.do"), 1, kStepWaitMs);
    QTest::qWait(kSettleMs);
    if (shownPage() != QLatin1String("KvLoginFrame")) {
        QVERIFY(reached("KvMainFrame"));
        click(kHomeVideoButton);
    }
    QVERIFY(reached("KvLoginFrame"));

    // The company account by verification code, sent to its phone number.
    click(kSwitchSignInMode);
    QTest::qWait(kSettleMs);
    retype(kAccountField, kDemoPhone);
    click(kGetCodeButton);
    QString code;
    QTRY_VERIFY_WITH_TIMEOUT(!(code = verificationCode(kDemoPhone)).isEmpty(), kStepWaitMs);
    retype(kCodeField, code);
    QTest::qWait(kSettleMs);
    QVERIFY(shoot("sign-in-code"));
    m_screen.key("Return");
    QTRY_COMPARE_WITH_TIMEOUT(requests("hloginSuccess.do"), 2, kStepWaitMs);
    QVERIFY(reached("KvMainFrame"));

    // Start and reserve: the page, then its date picker open.
    click(kHomeVideoButton);
    QVERIFY(reached("KvVideoMeetingFrame"));
    QVERIFY(shoot("start"));
    click(kCalendarButton);
    QTest::qWait(kSettleMs);
    QVERIFY(shoot("reserve-date-picker"));
    click(kStartPageBlank);
    QTest::qWait(kSettleMs);

    // The attendee picker, once the directory is in.
    click(kAddChip);
    QVERIFY(reached("KvInviteFrame"));
    QTRY_VERIFY_WITH_TIMEOUT(requests("listMeetingDepartmentUser.do") > 0, kStepWaitMs);
    QTest::qWait(kSettleMs);
    QVERIFY(shoot("attendee-picker"));
    click(kPickerCancel);
    QVERIFY(reached("KvVideoMeetingFrame"));

    click(kNavigationJoin);
    QVERIFY(reached("KvJoinMeetingFrame"));
    QVERIFY(shoot("join"));

    // My meetings, and the details card of a booked meeting: its QR code reads back as a meeting link.
    click(kNavigationMyMeetings);
    QVERIFY(reached("KvMyMeetingsFrame"));
    QStringList rows;
    QTRY_VERIFY_WITH_TIMEOUT((rows = m_road->loggedRows()).join('|').contains(kDetailsSubject), kStepWaitMs);
    int index = 0;
    while (!rows.at(index).contains(kDetailsSubject))
        ++index;
    QTest::qWait(kSettleMs);
    QVERIFY(shoot("my-meetings"));
    m_screen.click(QPoint(m_unscaled->detailsX, m_unscaled->firstRowY + index * m_unscaled->rowPitch));
    QTest::qWait(kSettleMs);
    QVERIFY(shoot("meeting-details", true));
    const QString link = run("zbarimg", {"--raw", "-q", kArtefactDir + QLatin1Char('/') + m_shots.last()});
    QVERIFY2(link.startsWith(m_road->serverInfo().value("baseUrl").toString() + "/h5/"), qPrintable(link));
    m_screen.key("Escape");
    QTest::qWait(kSettleMs);

    // The company user's personal centre: personal, company and plan tabs.
    click(kPersonalButton);
    QTest::qWait(kSettleMs);
    click(kMenuPersonalInfo);
    QVERIFY(reached("KvPersonalCenterFrame"));
    QVERIFY(shoot("personal-centre"));
    m_screen.click(QPoint(m_unscaled->firstTabX + m_unscaled->tabPitch, m_unscaled->tabY));
    QTest::qWait(kSettleMs);
    QVERIFY(shoot("company"));
    const int demoPlans = requests("userserviceplan.do");
    m_screen.click(QPoint(m_unscaled->firstTabX + 2 * m_unscaled->tabPitch, m_unscaled->tabY));
    QTRY_COMPARE_WITH_TIMEOUT(requests("userserviceplan.do"), demoPlans + 1, kStepWaitMs);
    QTest::qWait(kSettleMs);
    QVERIFY(shoot("service-plan"));
    click(kCentreExitButton);
    QTRY_VERIFY_WITH_TIMEOUT(shownPage() != QLatin1String("KvPersonalCenterFrame"), kStepWaitMs);

    // The help centre, once its web page has loaded.
    click(kPersonalButton);
    QTest::qWait(kSettleMs);
    click(kMenuHelpCenter);
    QVERIFY(reached("KvHelpCenterFrame"));
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("KvHelpCenterCommonProblemPage::loadFinished **loaded**"),
                             kStepWaitMs);
    QTest::qWait(kSettleMs);
    QVERIFY(shoot("help-centre"));

    for (const QString &shot : qAsConst(m_shots))
        QVERIFY2(QFileInfo(kArtefactDir + QLatin1Char('/') + shot).size() > 0, qPrintable(shot));
}

QTEST_GUILESS_MAIN(tst_TourRoad)
#include "tst_TourRoad.moc"
