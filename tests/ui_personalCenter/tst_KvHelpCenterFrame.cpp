// The help centre with its web view from the help module (offscreen, software rendering): QtWebEngine
// is not mapped until the help centre is first shown, the page comes from the backend's address over
// HTTPS trusted through caFile, is fetched again on every show, and a page that cannot be loaded or a
// missing module leaves a message instead of a blank view.

#include "KvHelpCenterCommonProblemPage.h"
#include "KvHelpCenterFrame.h"
#include "KvHelpViewLoader.h"
#include "KvTestCertificates.h"
#include "KvTestHttpsServer.h"
#include "state/KvProcessState.h"
#include "state/KvSettings.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr int kLoadWaitMs = 60000;

bool webEngineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("libQt5WebEngine");
}

// Requests for path only: the browser also asks for the site's icon.
int requestsFor(const KvTestHttpsServer &server, const QString &path)
{
    int count = 0;
    for (const KvTestRequest &request : server.requests())
        count += request.path == path ? 1 : 0;
    return count;
}

KvTestReply helpPage()
{
    KvTestReply reply;
    reply.body = "<html><body><h1>Help</h1></body></html>";
    reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8")));
    return reply;
}
} // namespace

class tst_KvHelpCenterFrame final : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        KvProcessState::resetForTests();
        KvHelpViewLoader::setModuleDirectory(QStringLiteral(KV_BIN_DIR));
    }

    // Runs first: nothing has loaded the module yet.
    void webEngineIsNotMappedBeforeTheHelpCentreOpens()
    {
        QVERIFY(!webEngineMapped());
        KvHelpCenterFrame frame;
        frame.resize(1400, 900);
        QVERIFY(!frame.helpPage());
        QVERIFY(!webEngineMapped());
    }

    void missingModuleLeavesAMessage()
    {
        QTemporaryDir empty;
        KvHelpViewLoader::setModuleDirectory(empty.path());
        KvHelpCenterFrame frame;
        frame.resize(1400, 900);
        frame.show();
        KvHelpCenterCommonProblemPage *page = frame.helpPage();
        QVERIFY(page);
        QVERIFY(!page->webView());
        QVERIFY(page->messageLabel()->isVisible());
        QCOMPARE(page->messageLabel()->text(), KvHelpViewLoader::tr(KvHelpViewLoader::kUnavailableText));
        QVERIFY(!page->retryButton()->isVisible());
        QVERIFY(!webEngineMapped());
    }

    void helpPageIsFetchedOnEveryShow_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("path");
        QTest::newRow("base without slash") << "" << "/help-center-win.html";
        QTest::newRow("base with slash") << "/" << "//help-center-win.html";
    }
    void helpPageIsFetchedOnEveryShow()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, path);
        KvTestCertificates certs;
        KvTestHttpsServer server(certs);
        QVERIFY(server.isListening());
        server.setReply(path, helpPage());
        KvSettings::instance().caFile = certs.caFile();
        KvSettings::instance().serverAddress = server.baseUrl() + suffix;

        KvHelpCenterFrame frame;
        frame.resize(1400, 900);
        frame.show();
        KvHelpCenterCommonProblemPage *page = frame.helpPage();
        QVERIFY(page && page->webView());
        QVERIFY(webEngineMapped());
        QSignalSpy loads(page, &KvHelpCenterCommonProblemPage::helpPageLoaded);
        QVERIFY(loads.count() > 0 || loads.wait(kLoadWaitMs));
        QCOMPARE(loads.last().at(0).toBool(), true);
        QCOMPARE(requestsFor(server, path), 1);
        QVERIFY(!page->messageLabel()->isVisible());

        for (int visit = 2; visit <= 3; ++visit) {
            frame.hide();
            frame.show();
            QTRY_COMPARE_WITH_TIMEOUT(loads.count(), visit, kLoadWaitMs);
            QCOMPARE(loads.last().at(0).toBool(), true);
            QCOMPARE(requestsFor(server, path), visit);
        }
    }

    // A server whose certificate another authority signed is refused: nothing is fetched, and the
    // page offers to try again, which succeeds once caFile names that authority.
    void certificateOfAnotherAuthorityIsRefused()
    {
        KvTestCertificates trusted;
        KvTestCertificates rogue;
        KvTestHttpsServer server(rogue);
        QVERIFY(server.isListening());
        server.setReply(QStringLiteral("/help-center-win.html"), helpPage());
        KvSettings::instance().caFile = trusted.caFile();
        KvSettings::instance().serverAddress = server.baseUrl();

        KvHelpCenterFrame frame;
        frame.resize(1400, 900);
        frame.show();
        KvHelpCenterCommonProblemPage *page = frame.helpPage();
        QVERIFY(page && page->webView());
        QSignalSpy loads(page, &KvHelpCenterCommonProblemPage::helpPageLoaded);
        QVERIFY(loads.count() > 0 || loads.wait(kLoadWaitMs));
        QCOMPARE(loads.last().at(0).toBool(), false);
        QCOMPARE(server.requestCount(), 0);
        QVERIFY(page->messageLabel()->isVisible());
        QCOMPARE(page->messageLabel()->text(), KvHelpCenterCommonProblemPage::tr(KvHelpCenterCommonProblemPage::kLoadFailedText));
        QVERIFY(page->retryButton()->isVisible());
        QVERIFY(!page->webView()->isVisible());

        KvSettings::instance().caFile = rogue.caFile();
        page->retryButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(loads.count(), 2, kLoadWaitMs);
        QCOMPARE(loads.last().at(0).toBool(), true);
        QCOMPARE(requestsFor(server, QStringLiteral("/help-center-win.html")), 1);
        QVERIFY(!page->messageLabel()->isVisible());
        QVERIFY(page->webView()->isVisible());
    }
};

int main(int argc, char *argv[])
{
    // As the client's main does: QtWebEngine comes after the application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_KvHelpCenterFrame test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_KvHelpCenterFrame.moc"
