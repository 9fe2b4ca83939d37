// The picture caches against a local HTTPS storage and backend: single pictures on demand, the
// directory batch six at a time, filing under the user id, and the collection after sign-in.
#include "caches/KvBackgroundCache.h"
#include "caches/KvCacheFilesManagerment.h"
#include "KvDownLoadNetwork.h"
#include "KvGetDepartmentUsersNetwork.h"
#include "KvGetMeetingGroupUserNetwork.h"
#include "KvGetRelationUsersNetwork.h"
#include "caches/KvLogoManagerment.h"
#include "state/KvProcessState.h"
#include "state/KvSession.h"
#include "state/KvSettings.h"
#include "session/KvSessionCaches.h"
#include "KvTestCertificates.h"
#include "KvTestHttpsServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// Returns an empty array when the file cannot be opened, so a missing file compares the same as an
// empty one and a failed check shows a byte mismatch rather than an error.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent directories first, because init removes the whole images directory before
// each test. Returns true only when the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Builds a PNG-typed reply carrying the given bytes. Tests that need a failure or a cut connection
// change status or dropConnection on the returned copy before installing it.
KvTestReply pictureReply(const QByteArray &bytes)
{
    KvTestReply reply;
    reply.body = bytes;
    reply.contentType = "image/png";
    return reply;
}

// A reply the server holds open, keeping its download running and its slot taken until cleanup
// calls releaseHangs.
KvTestReply hangingReply()
{
    KvTestReply reply;
    reply.hang = true;
    return reply;
}

// Counts requests whose path matches exactly, over everything recorded since init cleared the
// list. Query strings or a different prefix do not match.
int requestsFor(const KvTestHttpsServer &server, const QString &path)
{
    int count = 0;
    for (const KvTestRequest &request : server.requests())
        count += request.path == path ? 1 : 0;
    return count;
}

// Returns the first KvDownLoadNetwork child of the owner. Callers dereference the result at once,
// so every owner passed here is expected to have one.
KvDownLoadNetwork *downloadsOf(QObject *owner)
{
    return owner->findChild<KvDownLoadNetwork *>();
}
} // namespace

// Exercises the logo cache, the directory batch and the background collection through their
// singletons. init resets process state and the images directory between test functions, so no
// cached file or running download carries over.
class TstKvPictureCaches final : public QObject
{
    Q_OBJECT

    std::unique_ptr<KvTestCertificates> m_certs;
    // Created once in initTestCase and shared by every test. Only its request log and default
    // reply are reset in init.
    std::unique_ptr<KvTestHttpsServer> m_server;

    // Expected paths are built by appending a file name directly, as in images() + "company.png",
    // so the tests rely on this directory string ending with a separator.
    QString images() const { return KvCacheFilesManagerment::imagesDirectory(); }

private slots:
    // The QMap<QString, QString> metatype is registered so QSignalSpy can record signals that
    // carry that map and the tests can read it back with value<>(). The certificates are checked
    // before the server is built from them, since the server cannot listen without them.
    void initTestCase()
    {
        qRegisterMetaType<QMap<QString, QString>>();
        m_certs = std::make_unique<KvTestCertificates>();
        QVERIFY2(m_certs->isValid(), qPrintable(m_certs->errorString()));
        m_server = std::make_unique<KvTestHttpsServer>(*m_certs);
        QVERIFY(m_server->isListening());
    }
    // Points the client at the local server before each test. downloadAddress is the base URL plus
    // "/storage", so a storage key such as "logos/company.png" is fetched from
    // "/storage/logos/company.png". The default 404 reply makes any path a test did not set fail.
    void init()
    {
        KvProcessState::resetForTests();
        KvSettings &settings = KvSettings::instance();
        settings.caFile = m_certs->caFile();
        settings.serverAddress = m_server->baseUrl();
        settings.downloadAddress = m_server->url(QStringLiteral("/storage"));
        m_server->clearRequests();
        m_server->setDefaultReply(KvTestReply::json(QByteArray(), 404));
        // Removes every cached file, so each test decides for itself which pictures already exist.
        QDir(images()).removeRecursively();
    }
    // Releases hanging replies so the held downloads can end, and removes the three directory API
    // replies that the collection tests install.
    void cleanup()
    {
        KvProcessState::resetForTests();
        m_server->releaseHangs();
        for (const QString &path : {QStringLiteral("/api/oauth/v01/listMeetingDepartmentUser.do"),
                                    QStringLiteral("/api/oauth/v01/listMeetingGroupUser.do"),
                                    QStringLiteral("/api/oauth/v01/listRelation.do")})
            m_server->removeReply(path);
    }

    // ---- single pictures on demand

    void cachedPictureStartsNothing()
    {
        KvLogoManagerment *logos = KvLogoManagerment::instance();
        // Only the file name of the relative path is kept: "logos/company.png" maps to images() +
        // "company.png", with the folder dropped.
        const QString local = logos->localPath(QStringLiteral("logos/company.png"));
        QCOMPARE(local, images() + QStringLiteral("company.png"));
        QVERIFY(writeFile(local, "logo"));
        int calls = 0;
        // A true result means the picture is already on disk. In that case the callback must not
        // run, neither at once nor later.
        QVERIFY(logos->image(QStringLiteral("logos/company.png"), [&](const QString &) { ++calls; }));
        // Runs any queued events so a deferred callback or download would show up in the checks
        // that follow.
        QCoreApplication::processEvents();
        QCOMPARE(calls, 0);
        QCOMPARE(downloadsOf(logos)->runningCount(), 0);
        QCOMPARE(m_server->requestCount(), 0);
    }

    // Each row gives a path with no usable plain file name: nothing at all, a folder only, or a
    // percent-encoded parent step or backslash.
    void noFileNameStartsNothing_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::newRow("empty") << QString();
        QTest::newRow("folder only") << QStringLiteral("logos/");
        QTest::newRow("encoded parent") << QStringLiteral("logos/%2E%2E");
        QTest::newRow("encoded separator") << QStringLiteral("logos/..%5Cx.png");
    }
    void noFileNameStartsNothing()
    {
        QFETCH(QString, relativePath);
        KvLogoManagerment *logos = KvLogoManagerment::instance();
        // A false result with no download started; the callback must never run, so calling it
        // fails the test.
        QVERIFY(!logos->image(relativePath, [](const QString &) { QFAIL("called"); }));
        QCOMPARE(downloadsOf(logos)->runningCount(), 0);
    }

    // Two requests before the picture is there start two downloads; every waiting callback is called
    // once when it arrives (none when it fails, and none whose context is gone).
    void waitingCallbacks_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("arrives") << 200;
        QTest::newRow("fails") << 404;
    }
    void waitingCallbacks()
    {
        QFETCH(int, status);
        // The bytes are the same in both rows, and only the status decides whether the picture
        // arrives.
        KvTestReply reply = pictureReply("company logo bytes");
        reply.status = status;
        m_server->setReply(QStringLiteral("/storage/logos/company.png"), reply);
        KvLogoManagerment *logos = KvLogoManagerment::instance();
        const QString local = logos->localPath(QStringLiteral("logos/company.png"));
        QStringList first, second, third;
        auto context = std::make_unique<QObject>();
        QVERIFY(!logos->image(QStringLiteral("logos/company.png"), [&](const QString &path) { first << path; }));
        // The leading slash does not make this a different picture: on success this callback
        // receives the same local path as the first.
        QVERIFY(!logos->image(QStringLiteral("/logos/company.png"), [&](const QString &path) { second << path; }));
        // This callback is tied to a context object that is destroyed on the next line, before any
        // download ends, so it must never run.
        QVERIFY(!logos->image(QStringLiteral("logos/company.png"), [&](const QString &path) { third << path; },
                              context.get()));
        context.reset();
        // Checked before the event loop runs: each of the three calls started its own download,
        // and none was merged with another.
        QCOMPARE(downloadsOf(logos)->runningCount(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(downloadsOf(logos)->runningCount(), 0, 20000);
        // The server saw all three downloads, including the one whose callback's context is gone.
        QCOMPARE(requestsFor(*m_server, QStringLiteral("/storage/logos/company.png")), 3);
        QVERIFY(third.isEmpty());
        // On success both live callbacks receive the local path and the file holds the served
        // bytes. On a 404 neither runs and no partial file is left behind.
        if (status == 200) {
            QCOMPARE(first, QStringList{local});
            QCOMPARE(second, QStringList{local});
            QCOMPARE(readFile(local), QByteArray("company logo bytes"));
        } else {
            QVERIFY(first.isEmpty() && second.isEmpty());
            QVERIFY(!QFile::exists(local));
        }
    }

    // A failed download of a waited-for picture is reported once, with its local path, so that the
    // chips showing it stop waiting; a picture that arrives reports no failure.
    void logoFailureReported_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("failures");
        QTest::newRow("not found") << 404 << 1;
        QTest::newRow("arrives") << 200 << 0;
    }
    void logoFailureReported()
    {
        QFETCH(int, status);
        QFETCH(int, failures);
        KvTestReply reply = pictureReply("user picture bytes");
        reply.status = status;
        // The same bytes are served in both rows, and only the status decides between arrival and
        // failure.
        m_server->setReply(QStringLiteral("/storage/icons/me.png"), reply);
        KvLogoManagerment *logos = KvLogoManagerment::instance();
        QSignalSpy failed(logos, &KvLogoManagerment::pictureFailed);
        int arrived = 0;
        QVERIFY(!logos->image(QStringLiteral("icons/me.png"), [&](const QString &) { ++arrived; }));
        // Waits until the download has ended, then runs pending events so that a queued
        // pictureFailed signal or callback is delivered before counting.
        QTRY_COMPARE_WITH_TIMEOUT(downloadsOf(logos)->runningCount(), 0, 20000);
        QCoreApplication::processEvents();
        QCOMPARE(failed.count(), failures);
        // The callback and the failure signal exclude each other: with 1 failure the callback runs
        // 0 times, and with 0 failures it runs once.
        QCOMPARE(arrived, 1 - failures);
        // The signal's first argument is the local path the picture would have had, not the remote
        // URL.
        if (failures)
            QCOMPARE(failed.first().first().toString(), logos->localPath(QStringLiteral("icons/me.png")));
    }

    // In the directory batch every user whose picture download failed is reported once, users
    // sharing the failed URL each; users whose picture arrived are not.
    void batchFailureReported()
    {
        // A 404 with an empty body for the URL that u1 and u2 share.
        KvTestReply missing = pictureReply(QByteArray());
        missing.status = 404;
        m_server->setReply(QStringLiteral("/storage/avatars/gone.png"), missing);
        m_server->setReply(QStringLiteral("/storage/avatars/here.png"), pictureReply("here"));
        QMap<QString, QString> list;
        list.insert(QStringLiteral("u1"), m_server->url(QStringLiteral("/storage/avatars/gone.png")));
        list.insert(QStringLiteral("u2"), m_server->url(QStringLiteral("/storage/avatars/gone.png")));
        list.insert(QStringLiteral("u3"), m_server->url(QStringLiteral("/storage/avatars/here.png")));
        KvCacheFilesManagerment *cache = KvCacheFilesManagerment::instance();
        QSignalSpy failed(cache, &KvCacheFilesManagerment::cacheFailed);
        QSignalSpy filed(cache, &KvCacheFilesManagerment::cacheFinish);
        cache->slotSetDownLoadList(list);
        // cacheFinish is expected once, for u3 only. After it arrives, the test still waits for
        // every running download to end so all failure signals are in.
        QTRY_COMPARE_WITH_TIMEOUT(filed.count(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(cache->runningCount(), 0, 20000);
        QStringList failedUsers;
        // Collects the first argument of each failure signal and sorts it, so the check does not
        // depend on the order the signals were emitted in.
        for (const QList<QVariant> &call : failed)
            failedUsers.append(call.first().toString());
        failedUsers.sort();
        QCOMPARE(failedUsers, (QStringList{KvCacheFilesManagerment::userPicturePath(QStringLiteral("u1")),
                                           KvCacheFilesManagerment::userPicturePath(QStringLiteral("u2"))}));
        // Even though two users share the failing URL, it is fetched only once, yet each of them
        // is reported.
        QCOMPARE(requestsFor(*m_server, QStringLiteral("/storage/avatars/gone.png")), 1);
    }

    // The user's own picture: a whole URL is fetched as it is, a storage key below the storage base.
    void ownPictureAddress_data()
    {
        // Rows whose icon starts with "WHOLE:" are turned into a full server URL at run time,
        // because the server's port is known only then.
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("fetchedPath");
        QTest::newRow("storage key") << QStringLiteral("avatars/u9.png") << QStringLiteral("/storage/avatars/u9.png");
        QTest::newRow("storage key with slash") << QStringLiteral("/avatars/u9.png") << QStringLiteral("/storage/avatars/u9.png");
        QTest::newRow("whole URL") << QStringLiteral("WHOLE:/cdn/avatars/u9.png") << QStringLiteral("/cdn/avatars/u9.png");
    }
    void ownPictureAddress()
    {
        QFETCH(QString, icon);
        QFETCH(QString, fetchedPath);
        if (icon.startsWith(QLatin1String("WHOLE:")))
            icon = m_server->url(icon.mid(6));
        m_server->setReply(fetchedPath, pictureReply("own picture"));
        QStringList ready;
        // An empty return means nothing was cached yet; the path arrives later through the
        // callback once the download has been filed.
        const QString atOnce = KvSessionCaches::standard().userPicture(
            QStringLiteral("u9"), icon, [&](const QString &path) { ready << path; }, nullptr);
        QVERIFY(atOnce.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, 20000);
        QCOMPARE(readFile(ready.first()), QByteArray("own picture"));
        // Exactly one request is made, to the expected path. A storage key with or without a
        // leading slash lands on the same "/storage/..." path.
        QCOMPARE(m_server->requestCount(), 1);
        QCOMPARE(m_server->requests().first().path, fetchedPath);
    }

    // A picture the directory prefetch filed under the user's id is shown without a download.
    void prefetchedOwnPictureIsReused()
    {
        // The picture is filed under the user id u9, while the URL passed below names a different
        // storage key (k9). The id alone decides that the cached picture is reused.
        const QString filed = KvCacheFilesManagerment::userPicturePath(QStringLiteral("u9"));
        QVERIFY(writeFile(filed, "prefetched"));
        const QString atOnce = KvSessionCaches::standard().userPicture(
            QStringLiteral("u9"), m_server->url(QStringLiteral("/storage/avatars/k9.png")),
            [](const QString &) { QFAIL("downloaded again"); }, nullptr);
        QCOMPARE(atOnce, filed);
        // Gives a download that was wrongly started a chance to reach the server before the
        // request count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(m_server->requestCount(), 0);
    }

    // ---- the directory batch

    // Ten users: six downloads start at once; when the first ends, well or badly, the seventh starts.
    void batchKeepsSixRunning_data()
    {
        // The first download either arrives, gets a 404, or has its connection cut. In each case
        // the seventh download must start once it ends.
        QTest::addColumn<int>("firstStatus");
        QTest::addColumn<bool>("firstDropped");
        QTest::newRow("first arrives") << 200 << false;
        QTest::newRow("first not found") << 404 << false;
        QTest::newRow("first cut off") << 200 << true;
    }
    void batchKeepsSixRunning()
    {
        QFETCH(int, firstStatus);
        QFETCH(bool, firstDropped);
        QMap<QString, QString> list;
        for (int i = 0; i < 10; ++i) {
            // Two-digit numbering (p00 to p09, u00 to u09) makes the QMap's key order match
            // numeric order, so p06 is the seventh entry.
            const QString path = QStringLiteral("/storage/avatars/p%1.png").arg(i, 2, 10, QLatin1Char('0'));
            list.insert(QStringLiteral("u%1").arg(i, 2, 10, QLatin1Char('0')), m_server->url(path));
            // Every picture hangs by default, so only the first, overridden below, can end and
            // free a slot.
            m_server->setReply(path, hangingReply());
        }
        KvTestReply first = pictureReply("picture of u00");
        first.status = firstStatus;
        first.dropConnection = firstDropped;
        m_server->setReply(QStringLiteral("/storage/avatars/p00.png"), first);

        KvCacheFilesManagerment *cache = KvCacheFilesManagerment::instance();
        QSignalSpy filed(cache, &KvCacheFilesManagerment::cacheFinish);
        cache->slotSetDownLoadList(list);
        // Checked at once after the call: six downloads start, and the other four wait in the
        // queue.
        QCOMPARE(cache->runningCount(), 6);
        QCOMPARE(cache->queuedCount(), 4);
        QCOMPARE(downloadsOf(cache)->runningCount(), 6);

        // The request for p06 is the sign that the first download ended and its slot was refilled.
        QTRY_COMPARE_WITH_TIMEOUT(requestsFor(*m_server, QStringLiteral("/storage/avatars/p06.png")), 1, 20000);
        // One ended download starts exactly one queued entry: six still run, three wait, and p07
        // has not been requested.
        QCOMPARE(cache->runningCount(), 6);
        QCOMPARE(cache->queuedCount(), 3);
        QCOMPARE(requestsFor(*m_server, QStringLiteral("/storage/avatars/p07.png")), 0);
        const QString user = KvCacheFilesManagerment::userPicturePath(QStringLiteral("u00"));
        // Only a complete 200 is filed. The picture moves to the u00 user path and the downloaded
        // "p00.png" is not left behind in the images directory.
        if (firstStatus == 200 && !firstDropped) {
            QTRY_COMPARE_WITH_TIMEOUT(filed.count(), 1, 20000);
            QCOMPARE(filed.first().first().toString(), user);
            QCOMPARE(readFile(user), QByteArray("picture of u00"));
            QVERIFY(!QFile::exists(images() + QStringLiteral("p00.png")));
        } else {
            // A 404 or a cut connection files nothing and emits no cacheFinish.
            QVERIFY(!QFile::exists(user));
            QCOMPARE(filed.count(), 0);
        }
    }

    // Users without a picture, with an id or a URL that names no plain file, are left out; users who
    // share a picture URL cause one download and all get the picture.
    void listEntriesLeftOutOrShared()
    {
        m_server->setReply(QStringLiteral("/storage/avatars/default.png"), pictureReply("default"));
        m_server->setReply(QStringLiteral("/storage/avatars/x.png"), pictureReply("x"));
        QMap<QString, QString> list;
        list.insert(QStringLiteral("a"), m_server->url(QStringLiteral("/storage/avatars/default.png")));
        list.insert(QStringLiteral("b"), m_server->url(QStringLiteral("/storage/avatars/default.png")));
        // User c has no URL, ../escape has an id that is no plain name, d's URL ends in a folder
        // and e's URL names an encoded backslash path. All four are expected to be skipped.
        list.insert(QStringLiteral("c"), QString());
        list.insert(QStringLiteral("../escape"), m_server->url(QStringLiteral("/storage/avatars/x.png")));
        list.insert(QStringLiteral("d"), m_server->url(QStringLiteral("/storage/avatars/")));
        list.insert(QStringLiteral("e"), m_server->url(QStringLiteral("/storage/avatars/..%5Cx.png")));

        KvCacheFilesManagerment *cache = KvCacheFilesManagerment::instance();
        QSignalSpy filed(cache, &KvCacheFilesManagerment::cacheFinish);
        cache->slotSetDownLoadList(list);
        // Right after the call only one download runs and nothing is queued: a and b share
        // default.png, and every other entry was dropped.
        QCOMPARE(cache->runningCount(), 1); // default.png, once
        QCOMPARE(cache->queuedCount(), 0);
        // One cacheFinish per user sharing the URL, so two in all, both filled from the single
        // download.
        QTRY_COMPARE_WITH_TIMEOUT(filed.count(), 2, 20000);
        QCOMPARE(readFile(KvCacheFilesManagerment::userPicturePath(QStringLiteral("a"))), QByteArray("default"));
        QCOMPARE(readFile(KvCacheFilesManagerment::userPicturePath(QStringLiteral("b"))), QByteArray("default"));
        QCOMPARE(requestsFor(*m_server, QStringLiteral("/storage/avatars/default.png")), 1);
        // Only files named after the user ids exist. No copy under the URL's own file name is left
        // behind.
        QCOMPARE(QDir(images()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("a.png"), QStringLiteral("b.png")}));
        QCOMPARE(requestsFor(*m_server, QStringLiteral("/storage/avatars/x.png")), 0);
        // x.png was never requested, and nothing was written outside the images directory.
        QVERIFY(!QFile::exists(images() + QStringLiteral("../escape.png")));
    }

    // Filing one download: a new picture moves in, an identical one (MD5) is thrown away, a
    // different one replaces the old, and a missing download or a file that is already the user
    // picture changes nothing.
    void filing_data()
    {
        // userExists and userBytes describe the current user picture, downloadExists and
        // downloadBytes the fresh download, and samePath makes the download sit at the user
        // picture path itself. expectedUser is what the user picture must hold afterwards.
        QTest::addColumn<bool>("userExists");
        QTest::addColumn<QByteArray>("userBytes");
        QTest::addColumn<bool>("downloadExists");
        QTest::addColumn<QByteArray>("downloadBytes");
        QTest::addColumn<bool>("samePath");
        QTest::addColumn<QByteArray>("expectedUser");
        QTest::newRow("new picture") << false << QByteArray() << true << QByteArray("new") << false << QByteArray("new");
        QTest::newRow("equal contents") << true << QByteArray("same") << true << QByteArray("same") << false << QByteArray("same");
        QTest::newRow("different contents") << true << QByteArray("old") << true << QByteArray("newer") << false << QByteArray("newer");
        // Same length with different bytes still replaces the picture, so the decision rests on
        // the contents and not on the size.
        QTest::newRow("equal length, other bytes") << true << QByteArray("abcd") << true << QByteArray("abce") << false << QByteArray("abce");
        QTest::newRow("nothing downloaded") << true << QByteArray("old") << false << QByteArray() << false << QByteArray("old");
        QTest::newRow("download is the picture") << true << QByteArray("pic") << true << QByteArray("pic") << true << QByteArray("pic");
    }
    void filing()
    {
        QFETCH(bool, userExists);
        QFETCH(QByteArray, userBytes);
        QFETCH(bool, downloadExists);
        QFETCH(QByteArray, downloadBytes);
        QFETCH(bool, samePath);
        QFETCH(QByteArray, expectedUser);
        const QString user = KvCacheFilesManagerment::userPicturePath(QStringLiteral("42"));
        // When the path is not shared, the download sits beside the user picture as "key-42.png"
        // in the images directory.
        const QString downloaded = samePath ? user : images() + QStringLiteral("key-42.png");
        if (userExists)
            QVERIFY(writeFile(user, userBytes));
        if (downloadExists)
            QVERIFY(writeFile(downloaded, downloadBytes));
        // In every row the returned path is the user picture path, even when nothing was
        // downloaded.
        QCOMPARE(KvCacheFilesManagerment::fileUserPicture(user, downloaded), user);
        QCOMPARE(readFile(user), expectedUser);
        // A separate download file is always gone afterwards, whether it was moved in, thrown away
        // as a duplicate, or never existed.
        if (!samePath)
            QVERIFY(!QFile::exists(downloaded));
    }

    // ---- the collection after sign-in

    void collectsPictureUrls_data()
    {
        QTest::addColumn<QString>("certification");
        QTest::addColumn<bool>("departmentsFail");
        QTest::addColumn<bool>("allFail");
        QTest::addColumn<QStringList>("expectedIds");
        // Expected ids are sorted, matching QMap key order. Personal accounts lose e because no
        // department request is made, and a failing department answer loses e too.
        QTest::newRow("company") << QStringLiteral("COMPANY") << false << false << QStringList{"a", "c", "e"};
        QTest::newRow("personal") << QStringLiteral("PERSONAL") << false << false << QStringList{"a", "c"};
        QTest::newRow("departments fail") << QStringLiteral("COMPANY") << true << false << QStringList{"a", "c"};
        QTest::newRow("all fail") << QStringLiteral("COMPANY") << true << true << QStringList{};
    }
    void collectsPictureUrls()
    {
        QFETCH(QString, certification);
        QFETCH(bool, departmentsFail);
        QFETCH(bool, allFail);
        QFETCH(QStringList, expectedIds);
        // "%1" is left in the string and filled per user id, for example icon.arg("a") gives the
        // server URL of "/storage/avatars/a.png".
        const QString icon = m_server->url(QStringLiteral("/storage/avatars/%1.png"));
        // Group a has a picture URL, group b has an empty icon and the third entry has an empty
        // id. Only a is expected to be kept.
        const QByteArray groups = QStringLiteral(R"({"resultCode":200,"list":[{"groupName":"g","id":"g1","childList":[
            {"id":"a","icon":"%1"},{"id":"b","icon":""},{"id":"","icon":"%2"}]}]})")
                                      .arg(icon.arg("a"), icon.arg("nobody")).toUtf8();
        // "c" names his picture by its storage key, as company logos are named.
        const QByteArray relations = QStringLiteral(R"({"resultCode":"200","list":[
            {"id":"c","icon":"avatars/c.png"},{"id":"d","icon":"%1","status":1}]})")
                                         .arg(icon.arg("d")).toUtf8();
        // Departments list e and a again. a appears only once in the result, with the same URL as
        // in the groups.
        const QByteArray departments = QStringLiteral(R"({"resultCode":200,"list":[{"departmentName":"R&D","id":"d1",
            "childList":[{"id":"e","icon":"%1"},{"id":"a","icon":"%2"}]}]})")
                                           .arg(icon.arg("e"), icon.arg("a")).toUtf8();
        const QString groupPath = QString::fromLatin1(KvGetMeetingGroupUserNetwork::kApiPath);
        const QString relationPath = QString::fromLatin1(KvGetRelationUsersNetwork::kApiPath);
        const QString departmentPath = QString::fromLatin1(KvGetDepartmentUsersNetwork::kApiPath);
        // A 200 HTTP reply whose resultCode of 300 the client must treat as a failed answer.
        const QByteArray failure = R"({"resultCode":300,"resultMessage":"no"})";
        m_server->setReply(groupPath, KvTestReply::json(allFail ? failure : groups));
        // When all fail, the relation list fails at the HTTP level with 502, unlike the other two
        // lists.
        m_server->setReply(relationPath, allFail ? KvTestReply::json("", 502) : KvTestReply::json(relations));
        m_server->setReply(departmentPath, KvTestReply::json(departmentsFail ? failure : departments));
        // A blank user is adopted, and only its certification is set, since that alone chooses
        // whether departments are asked.
        KvSession::instance().adoptUser(UserInfo());
        KvSession::instance().currentUser()->certification = certification;

        KvBackgroundCache *background = KvBackgroundCache::instance();
        QSignalSpy handedOn(background, &KvBackgroundCache::requestCach);
        background->requestCache();
        const bool personal = certification == QLatin1String("PERSONAL");
        // Checked at once: three answers are awaited for a company account, two for a personal
        // one. This drops to zero once every answer, good or bad, is in.
        QCOMPARE(background->pendingAnswers(), personal ? 2 : 3);
        QTRY_COMPARE_WITH_TIMEOUT(background->pendingAnswers(), 0, 20000);
        // Runs pending events so the queued requestCach signal reaches the spy.
        QCoreApplication::processEvents();

        QCOMPARE(requestsFor(*m_server, groupPath), 1);
        QCOMPARE(requestsFor(*m_server, relationPath), 1);
        QCOMPARE(requestsFor(*m_server, departmentPath), personal ? 0 : 1);
        // Every directory request is a POST with the same paging body, 1000 entries on page 1.
        for (const KvTestRequest &request : m_server->requests()) {
            if (request.method != "POST")
                continue; // the pictures handed on
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            QCOMPARE(body, (QJsonObject{{"pageNo", 1}, {"pageSize", 1000}, {"dataType", "1"}}));
        }
        if (expectedIds.isEmpty()) {
            // With no usable URL collected, nothing is handed on.
            QCOMPARE(handedOn.count(), 0);
            return;
        }
        QCOMPARE(handedOn.count(), 1);
        const auto urls = handedOn.first().first().value<QMap<QString, QString>>();
        // The relation user c, given by the storage key "avatars/c.png", comes out as the full
        // server URL of "/storage/avatars/c.png", like the others. d, which carries status 1, is
        // absent from every row.
        QCOMPARE(urls.keys(), expectedIds);
        for (const QString &id : expectedIds)
            QCOMPARE(urls.value(id), icon.arg(id));
        // The collected map is kept as well as emitted, so pictureUrls returns the same entries.
        QCOMPARE(background->pictureUrls(), urls);
    }

    // After sign-in the pictures of everybody in the directories end up in the cache under their ids.
    void picturesLandInTheCache()
    {
        const QString icon = m_server->url(QStringLiteral("/storage/avatars/%1.png"));
        // Groups and relations answer with empty lists, so only the two department users supply
        // pictures.
        m_server->setReply(QString::fromLatin1(KvGetMeetingGroupUserNetwork::kApiPath),
                           KvTestReply::json(R"({"resultCode":200,"list":[]})"));
        m_server->setReply(QString::fromLatin1(KvGetDepartmentUsersNetwork::kApiPath),
                           KvTestReply::json(QStringLiteral(R"({"resultCode":200,"list":[{"departmentName":"R&D",
                               "id":"d1","childList":[{"id":"u1","icon":"%1"},{"id":"u2","icon":"%2"}]}]})")
                                                 .arg(icon.arg("k1"), icon.arg("k2")).toUtf8()));
        m_server->setReply(QString::fromLatin1(KvGetRelationUsersNetwork::kApiPath),
                           KvTestReply::json(R"({"resultCode":200,"list":[]})"));
        m_server->setReply(QStringLiteral("/storage/avatars/k1.png"), pictureReply("picture one"));
        m_server->setReply(QStringLiteral("/storage/avatars/k2.png"), pictureReply("picture two"));
        // An outdated picture is already filed for u2; the batch must overwrite it with the newly
        // downloaded one.
        QVERIFY(writeFile(KvCacheFilesManagerment::userPicturePath(QStringLiteral("u2")), "outdated"));

        KvBackgroundCache *background = KvBackgroundCache::instance();
        QSignalSpy cached(background, &KvBackgroundCache::cacheFinish);
        background->requestCache();
        // One cacheFinish per user, u1 and u2, after the collection hands the URLs on to the
        // download batch.
        QTRY_COMPARE_WITH_TIMEOUT(cached.count(), 2, 20000);
        QCOMPARE(readFile(KvCacheFilesManagerment::userPicturePath(QStringLiteral("u1"))), QByteArray("picture one"));
        QCOMPARE(readFile(KvCacheFilesManagerment::userPicturePath(QStringLiteral("u2"))), QByteArray("picture two"));
        // The downloaded k1.png and k2.png are not left next to the filed pictures.
        QCOMPARE(QDir(images()).entryList(QDir::Files), (QStringList{QStringLiteral("u1.png"), QStringLiteral("u2.png")}));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstKvPictureCaches)
#include "tst_kvpicturecaches.moc"
