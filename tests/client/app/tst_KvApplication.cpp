// The application object in this process: what the first instance logs from a later one, and the
// start-up resources with their warning boxes.
#include "KvApplication.h"
#include "KvModalAnswerer.h"

#include <QLocalSocket>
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
}

void tst_KvApplication::logsHandedOverWord()
{
    QFETCH(QByteArray, sent);
    QFETCH(QString, word);
    // The running client has switched its local encoding by now; the hand-over must not depend on it.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("GB18030"));

    QLocalSocket later;
    later.connectToServer(QStringLiteral("KIRAVO"));
    QVERIFY(later.waitForConnected(5000));
    later.write(sent);
    QVERIFY(later.waitForBytesWritten(5000) || sent.isEmpty());
    later.disconnectFromServer();

    const QString expected = QStringLiteral("The value is: ") + word;
    QTRY_VERIFY(s_messages.contains(expected));
    QTextCodec::setCodecForLocale(nullptr);
}

void tst_KvApplication::missingResourcesWarnInOrder()
{
    auto *app = qobject_cast<KvApplication *>(qApp);
    KvModalAnswerer answerer;
    for (int i = 0; i < 3; ++i)
        answerer.answer(QMessageBox::Ok);

    const QString missing = QStringLiteral(KV_ARTIFACT_DIR "/no-such-dir/KIRAVO.rcc");
    QVERIFY(!app->registerResourceFile(missing));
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
    QVERIFY(app->registerResourceFile(QStringLiteral(KV_BIN_DIR "/KIRAVO.rcc")));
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
