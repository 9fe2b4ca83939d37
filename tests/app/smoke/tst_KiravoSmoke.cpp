// KIRAVO as a user starts it, under a real X server on a machine where it has never run: no warning
// box, the window appears at its size for a 1920-pixel screen without loading an OpenGL driver, the
// day log is written.
#include "KvRoadFixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}
} // namespace

class tst_KiravoSmoke : public QObject
{
    Q_OBJECT

private slots:
    void windowOpens();
};

void tst_KiravoSmoke::windowOpens()
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    QVERIFY2(!xdotool.isEmpty(), "xdotool is missing (scripts/setup.sh installs it)");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkpath("tmp"));

    QProcess kiravo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", root.path() + "/tmp");
    env.insert("XDG_CONFIG_HOME", root.path() + "/config");
    env.remove("QT_QPA_PLATFORM");
    kiravo.setProcessEnvironment(env);
    kiravo.setWorkingDirectory(root.path());
    kiravo.start(QStringLiteral(KV_BIN_DIR "/KIRAVO"), {});
    QVERIFY(kiravo.waitForStarted());

    QString window;
    QTRY_VERIFY_WITH_TIMEOUT(!(window = run(xdotool, {"search", "--onlyvisible", "--name", "^KIRAVO$"})).isEmpty()
                                 || kiravo.state() != QProcess::Running,
                             30000);
    QCOMPARE(kiravo.state(), QProcess::Running);
    QVERIFY2(run(xdotool, {"search", "--onlyvisible", "--name", "^Warning$"}).isEmpty(), "a warning box is open");
    const QString geometry = run(xdotool, {"getwindowgeometry", window.section('\n', 0, 0)});
    QVERIFY2(geometry.contains("Geometry: 1400x900"), qPrintable(geometry));

    // Painted by the raster engine alone: no OpenGL driver was loaded for the window.
    const QByteArray maps = KvRoadFixture::readFile(QStringLiteral("/proc/%1/maps").arg(kiravo.processId()));
    QVERIFY(maps.contains("KIRAVO"));
    QVERIFY2(!maps.contains("_dri.so") && !maps.contains("libGLX_"), "an OpenGL driver is loaded");

    const QString shot = QStringLiteral(KV_ARTIFACT_DIR "/kiravo-smoke.png");
    QProcess::execute(QStringLiteral("import"), {"-window", "root", shot});

    const QString log = root.path() + "/config/KIRAVO/" + QDate::currentDate().toString("yyyyMMdd") + ".txt";
    QTRY_VERIFY(QFile::exists(log));
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("KvSysConfig::loadSystemConfig"));

    kiravo.kill();
    kiravo.waitForFinished();
}

QTEST_GUILESS_MAIN(tst_KiravoSmoke)
#include "tst_KiravoSmoke.moc"
