// The resource file against the sources: every ":/..." path the client names must be packed, and
// every picture must load; the translation must be complete.
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QResource>
#include <QSvgRenderer>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {
// Rows name the file a path came from relative to this folder; the row builder drops its length
// plus one so the separating slash goes too.
const QString kSourceDir = QStringLiteral(KV_SOURCE_DIR "/client");

// Resources the client ships whether or not code already names them.
const QStringList kShipped{
    ":/qss/KIRAVO.qss", ":/qrc/zh.qm", ":/ui_common/CustomTimeEdit/Resources/QSS/CalendarWidget.css",
    ":/images/bg.jpg", ":/images/blankTip.svg", ":/images/close-1.png", ":/images/close.svg",
    ":/images/fanhui.svg", ":/images/frame_bk1.png", ":/images/frame_bk2.png", ":/images/frame_bk3.png",
    ":/images/icon.ico", ":/images/icon.png", ":/images/jia.png", ":/images/jian.png",
    ":/images/join_meeting.svg", ":/images/joinmeeting_left.svg", ":/images/joinmeeting_left_check.svg",
    ":/images/logo.svg", ":/images/maikefeng.svg", ":/images/menu_icon_exit.png", ":/images/minimize.svg",
    ":/images/my_meeting.svg", ":/images/mymeeting_left.svg", ":/images/mymeeting_left_check.svg",
    ":/images/rili.png", ":/images/search.png", ":/images/search2.png", ":/images/shanchu.png",
    ":/images/shanchu2.png", ":/images/shipin.svg", ":/images/touxiang2.png", ":/images/touxiang2.svg",
    ":/images/tree_item_down.png", ":/images/tree_item_down_1.png", ":/images/tree_item_right.png",
    ":/images/tree_item_right_1.png", ":/images/type_audio_meeting1.png", ":/images/type_audio_meeting2.png",
    ":/images/type_video_meeting1.png", ":/images/type_video_meeting2.png", ":/images/uncheck.png",
    ":/images/videoMeeting_left.svg", ":/images/videoMeeting_left_check.svg", ":/images/video_meeting.svg",
    ":/images/xuanzhong.png",
};

// Resource paths named in one source file: a ":/" right after a quote or an opening parenthesis.
QStringList pathsIn(const QString &file)
{
    // Static, so it is compiled once for all files; the allowed characters stop at a quote or a
    // plus, so code like "(:/images/" + name yields ":/images/", which the test treats as a
    // folder.
    static const QRegularExpression pattern(QStringLiteral("[\"(]:/([A-Za-z0-9_.\\-/]+)"));
    QFile f(file);
    // A file that cannot be opened contributes no paths instead of failing the test.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    QStringList found;
    // Every match is kept, duplicates included; the caller's map collapses repeats.
    auto it = pattern.globalMatch(text);
    while (it.hasNext())
        found << QStringLiteral(":/") + it.next().captured(1);
    return found;
}
} // namespace

// QtTest runs initTestCase first, then resourcePresent once per row built by resourcePresent_data,
// then translationComplete.
class tst_KiravoResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void resourcePresent_data();
    void resourcePresent();
    void translationComplete();
};

void tst_KiravoResources::initTestCase()
{
    // Registering the built file makes ":/" paths readable through QFile, QDir, QSvgRenderer and
    // QImageReader; if it fails, initTestCase fails and no test function runs.
    QVERIFY2(QResource::registerResource(QStringLiteral(KV_BIN_DIR "/KIRAVO.rcc")), "KIRAVO.rcc is not built");
}

void tst_KiravoResources::resourcePresent_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("usedIn");

    // One row per path, sorted by path; shipped entries go in first, so they keep "shipped" even
    // when code names them, and otherwise the first file visited wins.
    QMap<QString, QString> paths;
    for (const QString &p : kShipped)
        paths.insert(p, QStringLiteral("shipped"));
    QDirIterator it(kSourceDir, {"*.cpp", "*.h", "*.ui", "*.qss", "*.css", "*.qrc"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        for (const QString &p : pathsIn(file))
            if (!paths.contains(p))
                paths.insert(p, file.mid(kSourceDir.size() + 1));
    }
    // The map only grows from kShipped's entries, so this fails only if kShipped lists a path
    // twice.
    QVERIFY(paths.size() >= kShipped.size());
    for (auto p = paths.cbegin(); p != paths.cend(); ++p)
        QTest::newRow(qPrintable(p.key())) << p.key() << p.value();
}

void tst_KiravoResources::resourcePresent()
{
    QFETCH(QString, path);
    QFETCH(QString, usedIn);
    // A folder prefix (":/images/" + name in code) must exist as a folder.
    if (path.endsWith(QLatin1Char('/'))) {
        QVERIFY2(QDir(path).exists(), qPrintable(path + " (named in " + usedIn + ") is not in KIRAVO.rcc"));
        return;
    }
    QVERIFY2(QFile::exists(path), qPrintable(path + " (named in " + usedIn + ") is not in KIRAVO.rcc"));
    // SVGs are tested first, even under images; other images are decoded; .qm files are loaded;
    // anything else, such as ":/qss/KIRAVO.qss", is only checked for existence.
    if (path.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer svg(path);
        // A file that parses but declares no size still fails, because it would draw as nothing.
        QVERIFY2(svg.isValid() && !svg.defaultSize().isEmpty(), qPrintable(path + " is not a valid picture"));
    } else if (path.startsWith(QLatin1String(":/images/"))) {
        QImageReader reader(path);
        QVERIFY2(!reader.read().isNull(), qPrintable(path + ": " + reader.errorString()));
    } else if (path.endsWith(QLatin1String(".qm"))) {
        QTranslator translator;
        QVERIFY(translator.load(path));
        QVERIFY(!translator.isEmpty());
    }
}

void tst_KiravoResources::translationComplete()
{
    // Walks the source translation file; a context's name and each message's source are remembered
    // so a bad translation can be reported as "context: source".
    QFile ts(QStringLiteral(KV_SOURCE_DIR "/client/resources/zh.ts"));
    QVERIFY(ts.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&ts);
    QString context;
    QString source;
    QStringList unfinished;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            // Entries marked vanished or obsolete are skipped even when empty, since they are no
            // longer in use.
            const bool gone = type == QLatin1String("vanished") || type == QLatin1String("obsolete");
            // Including child elements lets plural translations, whose text sits in child
            // elements, be read instead of ending in an error.
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // Either mark suffices: an entry with text but type "unfinished" is listed, and so is
            // one with no type but only whitespace.
            if (!gone && (type == QLatin1String("unfinished") || text.trimmed().isEmpty()))
                unfinished << context + QStringLiteral(": ") + source;
        }
    }
    // A parse error ends the loop early, so without this check the remaining entries would go
    // unchecked and the test could pass.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY2(unfinished.isEmpty(), qPrintable(QStringLiteral("zh.ts has unfinished entries (fill them with "
                                                             "scripts/translate.py):\n  ")
                                              + unfinished.join(QStringLiteral("\n  "))));
}

QTEST_GUILESS_MAIN(tst_KiravoResources)
#include "tst_KiravoResources.moc"
