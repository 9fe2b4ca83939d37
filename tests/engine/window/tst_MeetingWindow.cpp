// The engine's meeting window and its conference registry: the toolbar built from the configuration,
// the chair's End button, closing as leaving; ids and passwords, password checks kept on disk.

#include "ConferenceRegistry.h"
#include "MeetingWindow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QMenu>
#include <QtTest>

namespace {

// Malformed JSON, or JSON that is not an array, yields an empty array.
QJsonArray buttons(const char *json)
{
    return QJsonDocument::fromJson(json).array();
}

// One button that shows in the bar when there is room and has a customized click, then six "never"
// buttons that the test expects in the More menu, in this order.
const char kClientButtons[] =
    "[{\"id\":\"invite\",\"showAsAction\":\"ifRoom\",\"isCustomizedClick\":true},"
    "{\"id\":\"call_other_number\",\"showAsAction\":\"never\"},{\"id\":\"hands_up\",\"showAsAction\":\"never\"},"
    "{\"id\":\"change_chairman_auth\",\"showAsAction\":\"never\"},{\"id\":\"rename\",\"showAsAction\":\"never\"},"
    "{\"id\":\"lock_conf\",\"showAsAction\":\"never\"},{\"id\":\"feedback\",\"showAsAction\":\"never\"}]";

// Only the chair flag varies. The nine-digit confId is what the id label shows grouped by three.
QJsonObject conference(bool chair)
{
    return {{"confId", "123456789"}, {"subject", "Weekly"}, {"guestPassword", "654321"},
            {"mediaType", 1}, {"chair", chair}};
}

} // namespace

class tst_MeetingWindow : public QObject
{
    Q_OBJECT

private slots:
    void toolbar_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QStringList>("inBar");
        QTest::addColumn<QStringList>("inMenu");
        QTest::addColumn<QString>("pressed");
        // customClicked is expected to carry this index, and -1 means it must not fire at all. In
        // the second row share is the second configured button, so it emits 1.
        QTest::addColumn<int>("customIndex");
        QTest::newRow("client toolbar, invite") << QByteArray(kClientButtons) << QStringList{"invite"}
                                                << QStringList{"call_other_number", "hands_up", "change_chairman_auth",
                                                               "rename", "lock_conf", "feedback"}
                                                << "invite" << 0;
        QTest::newRow("second custom button")
            << QByteArray("[{\"id\":\"invite\",\"isCustomizedClick\":true},{\"id\":\"share\",\"showAsAction\":\"never\","
                          "\"isCustomizedClick\":true}]")
            << QStringList{"invite"} << QStringList{"share"} << "share" << 1;
        QTest::newRow("no buttons") << QByteArray("[]") << QStringList() << QStringList() << "" << -1;
    }
    void toolbar()
    {
        QFETCH(QByteArray, config);
        QFETCH(QStringList, inBar);
        QFETCH(QStringList, inMenu);
        QFETCH(QString, pressed);
        QFETCH(int, customIndex);
        MeetingWindow window;
        window.setToolbarButtons(buttons(config));
        window.showConference(conference(true), "Alice", {});

        QStringList shown;
        // Button object names carry the 14-character prefix "toolbarButton_", which mid(14) strips
        // to leave the id. Only visible buttons count as being in the bar.
        for (QPushButton *b : window.findChildren<QPushButton *>(QRegularExpression("^toolbarButton_"))) {
            if (b->isVisible())
                shown << b->objectName().mid(14);
        }
        QCOMPARE(shown, inBar);
        QStringList menu;
        // Without a moreButton the menu list stays empty, which is what the "no buttons" row
        // expects. Action names lose an 11-character prefix.
        if (auto *more = window.findChild<QToolButton *>("moreButton")) {
            for (QAction *a : more->menu()->actions())
                menu << a->objectName().mid(11);
        }
        QCOMPARE(menu, inMenu);

        QSignalSpy custom(&window, &MeetingWindow::customClicked);
        // press returns whether the named button was found and pressed. The empty-name row presses
        // nothing.
        if (!pressed.isEmpty())
            QVERIFY(window.press(pressed));
        QCOMPARE(custom.size(), customIndex >= 0 ? 1 : 0);
        if (customIndex >= 0)
            QCOMPARE(custom.first().first().toInt(), customIndex);
    }

    void chairOnlyControls_data()
    {
        QTest::addColumn<bool>("chair");
        QTest::newRow("chair") << true;
        QTest::newRow("guest") << false;
    }
    void chairOnlyControls()
    {
        QFETCH(bool, chair);
        MeetingWindow window;
        window.setToolbarButtons(buttons(kClientButtons));
        // End must be visible, lock_conf enabled and press("end") succeed exactly when the user is
        // the chair. The labels show the grouped id and the guest password in both cases.
        window.showConference(conference(chair), "Alice", {{"Bob", "sip:2001"}});
        QCOMPARE(window.findChild<QPushButton *>("endButton")->isVisible(), chair);
        QCOMPARE(window.findChild<QPushButton *>("toolbarButton_lock_conf")->isEnabled(), chair);
        QCOMPARE(window.press("end"), chair);
        QCOMPARE(window.findChild<QLabel *>("idLabel")->text(), QString("Conference ID: 123 456 789"));
        QVERIFY(window.findChild<QLabel *>("passwordLabel")->text().endsWith("654321"));
    }

    void closingIsLeaving()
    {
        MeetingWindow window;
        window.showConference(conference(false), "Alice", {});
        QSignalSpy left(&window, &MeetingWindow::leaveClicked);
        // close is refused: the window emits leaveClicked once, hides, and leaves the conference.
        // A second close emits nothing more.
        QVERIFY(!window.close()); // the window hides itself instead
        QCOMPARE(left.size(), 1);
        QVERIFY(!window.isVisible());
        QVERIFY(!window.inConference());
        window.close();
        QCOMPARE(left.size(), 1);
    }

    void registryKeepsConferences()
    {
        QTemporaryDir dir;
        // The engine folder does not exist yet inside the new temporary dir.
        const QString file = dir.filePath("engine/conferences.json");
        ConferenceRegistry::Entry created;
        {
            ConferenceRegistry registry(file);
            created = registry.create("Weekly", 0);
            // Ids are nine digits without a leading zero. Both passwords are six digits and must
            // differ.
            QVERIFY(QRegularExpression("^[1-9][0-9]{8}$").match(created.confId).hasMatch());
            QVERIFY(QRegularExpression("^[0-9]{6}$").match(created.chairPassword).hasMatch());
            QVERIFY(QRegularExpression("^[0-9]{6}$").match(created.guestPassword).hasMatch());
            QVERIFY(created.chairPassword != created.guestPassword);
            registry.setLocked(created.confId, true);
            QVERIFY(registry.create("Other", 1).confId != created.confId);
        }
        // Another engine process (a new instance) finds it, locked.
        ConferenceRegistry again(file);
        ConferenceRegistry::Entry found;
        QVERIFY(again.find(created.confId, &found));
        QCOMPARE(found.guestPassword, created.guestPassword);
        QCOMPARE(found.subject, QString("Weekly"));
        QCOMPARE(found.mediaType, 0);
        QVERIFY(found.locked);
        again.remove(created.confId);
        QVERIFY(!again.find(created.confId, &found));
        // An empty id is never found.
        QVERIFY(!again.find("", &found));
    }
};

QTEST_MAIN(tst_MeetingWindow)
#include "tst_MeetingWindow.moc"
