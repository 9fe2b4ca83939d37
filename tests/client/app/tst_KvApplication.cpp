// The application object in this process: what the first instance logs from a later one, and the
// start-up resources with their warning boxes.
#include "KvApplication.h"
#include "KvModalAnswerer.h"
#include "KvResourceDigest.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTranslator>

namespace {
QStringList s_messages;
void collect(QtMsgType, const QMessageLogContext &, const QString &text)
{
    s_messages << text;
}
} // namespace

class tst_KvApplication : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void logsHandedOverWord_data();
    void logsHandedOverWord();
    void missingResourcesWarnInOrder();
    void resourcesLoad();
    void damagedResourceFileIsRefused_data();
    void damagedResourceFileIsRefused();
};

void tst_KvApplication::init()
{
    s_messages.clear();
    qInstallMessageHandler(collect);
}

void tst_KvApplication::cleanup()
{
    qInstallMessageHandler(nullptr);
}

void tst_KvApplication::logsHandedOverWord_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("word");

    QTest::newRow("one word") << QByteArray("meeting") << "meeting";
    QTest::newRow("first word only") << QByteArray("kiravo://join?id=1 second") << "kiravo://join?id=1";
    QTest::newRow("nothing") << QByteArray() << "";
    QTest::newRow("non-ASCII") << QStringLiteral("会议室 x").toUtf8() << QStringLiteral("会议室");
    // A link as long as links go arrives whole, however the socket splits it.
    const QByteArray link = "kiravo://join?id=1&pwd=" + QByteArray(2048 - 23, '7');
    QTest::newRow("longest link") << link << QString::fromLatin1(link);
    // Longer than any link: cut at the read limit, so the receiver still sees more than a link's length.
    QTest::newRow("beyond the read limit") << QByteArray(3 * KvApplication::kHandOverReadLimit, 'x')
                                           << QString(KvApplication::kHandOverReadLimit + 1, QLatin1Char('x'));
}

void tst_KvApplication::logsHandedOverWord()
{
    QFETCH(QByteArray, sent);
    QFETCH(QString, word);
    // The running client has switched its local encoding by now; the hand-over must not depend on it.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("GB18030"));
    QSignalSpy received(qApp, SIGNAL(argumentReceived(QString)));

    QLocalSocket later;
    later.connectToServer(QStringLiteral("KIRAVO"));
    QVERIFY(later.waitForConnected(5000));
    later.write(sent);
    QVERIFY(later.waitForBytesWritten(5000) || sent.isEmpty());
    later.disconnectFromServer();

    const QString expected = QStringLiteral("The value is: ") + word;
    QTRY_VERIFY(s_messages.contains(expected));
    // And it is passed on, for the meeting links.
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.first().first().toString(), word);
    QTextCodec::setCodecForLocale(nullptr);
}

void tst_KvApplication::missingResourcesWarnInOrder()
{
    auto *app = qobject_cast<KvApplication *>(qApp);
    KvModalAnswerer answerer;
    for (int i = 0; i < 3; ++i)
        answerer.answer(QMessageBox::Ok);

    const QString missing = QStringLiteral(KV_ARTIFACT_DIR "/no-such-dir/KIRAVO.rcc");
    QVERIFY(!app->registerResourceFile(QByteArray(kKiravoRccSha256), missing));
    QTranslator translator;
    QVERIFY(!app->loadTranslation(translator));
    QVERIFY(!app->loadStyleSheet());

    QCOMPARE(answerer.seenTexts(), (QStringList{"Faild to load rcc file./" + missing, "Faild to load qm file.",
                                                "Faild to load qss file."}));
    QCOMPARE(answerer.seenTitles(), (QStringList{"Warning", "Warning", "Warning"}));
    QVERIFY(app->styleSheet().isEmpty());
}

void tst_KvApplication::resourcesLoad()
{
    auto *app = qobject_cast<KvApplication *>(qApp);
    KvModalAnswerer answerer; // a failure must show as a failed check, not as a box nobody closes
    for (int i = 0; i < 3; ++i)
        answerer.answer(QMessageBox::Ok);
    // The digest compiled into the program is the one of the file this build packed.
    QVERIFY(app->registerResourceFile(QByteArray(kKiravoRccSha256), QStringLiteral(KV_BIN_DIR "/KIRAVO.rcc")));
    QTranslator translator;
    QVERIFY(app->loadTranslation(translator));
    QVERIFY(app->installTranslator(&translator));
    QVERIFY(app->loadStyleSheet());
    QCOMPARE(answerer.seenTexts(), QStringList());

    QVERIFY(app->styleSheet().contains(QStringLiteral("QWidget")));
    QCOMPARE(KvApplication::tr("Faild to load qss file."), QStringLiteral("加载样式表文件失败。"));

    // The screens size their fonts for the screen scale; the application style sheet must not
    // override those sizes (a size on a general rule shrank every designed font).
    for (QWidget *widget : QList<QWidget *>{new QLineEdit, new QPushButton, new QLabel}) {
        QFont font = widget->font();
        font.setPixelSize(36);
        widget->setFont(font);
        widget->ensurePolished();
        QVERIFY2(widget->font().pixelSize() == 36, widget->metaObject()->className());
        delete widget;
    }
    app->removeTranslator(&translator);
    app->setStyleSheet(QString());
}

// A resource file that is not byte for byte the one the build packed is refused before Qt reads it
// (Qt trusts its inner offsets and crashed on a damaged one): the rcc warning, no crash, nothing
// registered.
void tst_KvApplication::damagedResourceFileIsRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("offset"); // from the end of the file when negative
    QTest::newRow("byte flipped near the end") << "flip" << -16;
    QTest::newRow("last byte flipped") << "flip" << -1;
    QTest::newRow("header byte flipped") << "flip" << 5;
    QTest::newRow("byte flipped in the middle") << "flipMiddle" << 0;
    QTest::newRow("cut short") << "truncate" << -100;
    QTest::newRow("a byte appended") << "append" << 0;
    QTest::newRow("empty file") << "empty" << 0;
    QTest::newRow("a directory") << "directory" << 0;
    QTest::newRow("intact, but no digest to compare") << "noDigest" << 0;
}

void tst_KvApplication::damagedResourceFileIsRefused()
{
    QFETCH(QString, damage);
    QFETCH(int, offset);
    auto *app = qobject_cast<KvApplication *>(qApp);
    QFile original(QStringLiteral(KV_BIN_DIR "/KIRAVO.rcc"));
    QVERIFY(original.open(QIODevice::ReadOnly));
    QByteArray bytes = original.readAll();
    QVERIFY(bytes.size() > 200);
    QByteArray expected(kKiravoRccSha256);
    if (damage == "flip" || damage == "flipMiddle") {
        const int at = damage == "flipMiddle" ? bytes.size() / 2 : offset < 0 ? bytes.size() + offset : offset;
        bytes[at] = char(bytes.at(at) ^ 0x5a);
    } else if (damage == "truncate") {
        bytes.truncate(bytes.size() + offset);
    } else if (damage == "empty") {
        bytes.clear();
    } else if (damage == "append") {
        bytes.append('\0');
    } else if (damage == "noDigest") {
        expected.clear();
    }
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("KIRAVO.rcc"));
    if (damage == "directory") {
        QVERIFY(QDir().mkpath(copy));
    } else {
        QFile file(copy);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }

    KvModalAnswerer answerer;
    answerer.answer(QMessageBox::Ok);
    answerer.answer(QMessageBox::Ok); // an unexpected second box shows in the texts instead of hanging
    QVERIFY(!app->registerResourceFile(expected, copy));
    QCOMPARE(answerer.seenTexts(), QStringList{"Faild to load rcc file./" + copy});
}

int main(int argc, char **argv)
{
    KvHandOverTimeouts timeouts;
    timeouts.read = 100;
    KvApplication app(argc, argv, timeouts);
    if (app.isRunning())
        return 1; // this test must be the only instance under its private TMPDIR
    tst_KvApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_KvApplication.moc"
