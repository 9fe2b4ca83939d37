// Meeting links of the client's own scheme: what is taken, how values are decoded, and everything
// that is no link at all.
#include "web/KvJoinLink.h"

#include <QtTest>

class tst_KvJoinLink final : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

// Valid links are listed with their decoded id and password, and every other row expects parse to
// fail. Scheme and host match without regard to case, but the query is strict: id comes first, pwd
// is optional and second, keys are lower-case and no other or repeated key is allowed.
void tst_KvJoinLink::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("conferenceId");
    QTest::addColumn<QString>("password");

    // Each valid link is paired with its expected decoded values. A missing pwd and an empty pwd
    // both give an empty password, and a plus sign stays a plus rather than becoming a space.
    const struct {
        const char *row;
        QString text;
        const char *id;
        const char *password;
    } links[] = {
        {"well-formed", QStringLiteral("kiravo://join?id=98765432&pwd=123456"), "98765432", "123456"},
        {"scheme and host in capitals", QStringLiteral("KIRAVO://Join?id=1&pwd=2"), "1", "2"},
        {"no password", QStringLiteral("kiravo://join?id=98765432"), "98765432", ""},
        {"empty password", QStringLiteral("kiravo://join?id=98765432&pwd="), "98765432", ""},
        {"percent-encoded", QStringLiteral("kiravo://join?id=12%2034&pwd=a%26b%3Dc%25d%23"), "12 34", "a&b=c%d#"},
        {"lower-case escapes", QStringLiteral("kiravo://join?id=1&pwd=%2f%2B"), "1", "/+"},
        {"plus stays plus", QStringLiteral("kiravo://join?id=1&pwd=a+b"), "1", "a+b"},
        {"UTF-8 escapes", QStringLiteral("kiravo://join?id=1&pwd=%E4%BC%9A%E8%AE%AE"), "1", "会议"},
        {"raw non-ASCII", QStringLiteral("kiravo://join?id=1&pwd=会议"), "1", "会议"},
        {"equals sign in a value", QStringLiteral("kiravo://join?id=1&pwd=ab=="), "1", "ab=="},
    };
    for (const auto &link : links)
        QTest::newRow(link.row) << link.text << true << QString::fromUtf8(link.id) << QString::fromUtf8(link.password);

    const QString prefix = QStringLiteral("kiravo://join?id=1&pwd=");
    // These are the characters left for the password after the fixed prefix, so prefix plus room
    // is exactly kMaxLength.
    const int room = KvJoinLink::kMaxLength - prefix.size();
    // A link of length kMaxLength is still accepted. The junk row with room + 1 characters is one
    // over the limit and is refused.
    QTest::newRow("exactly the longest") << prefix + QString(room, QLatin1Char('x')) << true << "1"
                                         << QString(room, QLatin1Char('x'));

    // These inputs must all be refused. The "too long in UTF-8 bytes" row uses room / 3 + 1 copies
    // of U+4F1A, each three bytes in UTF-8. That is fewer characters than room but more bytes, so
    // the limit is counted in encoded bytes.
    const struct {
        const char *row;
        QString text;
    } junk[] = {
        {"empty", QString()},
        {"a word", QStringLiteral("hello")},
        {"a path", QStringLiteral("/home/user/kiravo.cfg")},
        {"web address", QStringLiteral("https://join?id=1&pwd=2")},
        {"other scheme", QStringLiteral("kiravo2://join?id=1&pwd=2")},
        {"scheme without slashes", QStringLiteral("kiravo:join?id=1&pwd=2")},
        {"other host", QStringLiteral("kiravo://meet?id=1&pwd=2")},
        {"path after host", QStringLiteral("kiravo://join/?id=1&pwd=2")},
        {"port", QStringLiteral("kiravo://join:80?id=1&pwd=2")},
        {"user info", QStringLiteral("kiravo://me@join?id=1&pwd=2")},
        {"no query", QStringLiteral("kiravo://join")},
        {"empty query", QStringLiteral("kiravo://join?")},
        {"no id", QStringLiteral("kiravo://join?pwd=2")},
        {"empty id", QStringLiteral("kiravo://join?id=&pwd=2")},
        {"swapped order", QStringLiteral("kiravo://join?pwd=2&id=1")},
        {"key in capitals", QStringLiteral("kiravo://join?ID=1&pwd=2")},
        {"extra parameter", QStringLiteral("kiravo://join?id=1&pwd=2&x=3")},
        {"repeated id", QStringLiteral("kiravo://join?id=1&id=2")},
        {"trailing ampersand", QStringLiteral("kiravo://join?id=1&")},
        {"fragment", QStringLiteral("kiravo://join?id=1&pwd=2#x")},
        {"raw space", QStringLiteral("kiravo://join?id=1&pwd=a b")},
        {"raw tab", QStringLiteral("kiravo://join?id=1\t&pwd=2")},
        {"broken escape", QStringLiteral("kiravo://join?id=1&pwd=%zz")},
        {"cut escape", QStringLiteral("kiravo://join?id=1&pwd=%4")},
        {"lone percent", QStringLiteral("kiravo://join?id=1&pwd=%")},
        {"decoded line feed", QStringLiteral("kiravo://join?id=1%0A2&pwd=2")},
        {"decoded NUL", QStringLiteral("kiravo://join?id=1&pwd=%00")},
        {"not UTF-8", QStringLiteral("kiravo://join?id=1&pwd=%FF%FE")},
        {"cut UTF-8", QStringLiteral("kiravo://join?id=1&pwd=%E4%BC")},
        {"one byte too long", prefix + QString(room + 1, QLatin1Char('x'))},
        {"far too long", prefix + QString(100000, QLatin1Char('7'))},
        {"too long in UTF-8 bytes", prefix + QString(room / 3 + 1, QChar(0x4f1a))},
    };
    // The expected id and password are empty but never compared, because parse checks them only
    // for valid rows.
    for (const auto &text : junk)
        QTest::newRow(text.row) << text.text << false << QString() << QString();
}

void tst_KvJoinLink::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const std::optional<KvJoinLink> link = KvJoinLink::parse(text);
    QCOMPARE(link.has_value(), valid);
    // The fields are read only when a value is present, since dereferencing an empty std::optional
    // is undefined behaviour.
    if (valid) {
        QTEST(link->conferenceId, "conferenceId");
        QTEST(link->password, "password");
    }
}

// QTEST_APPLESS_MAIN runs the tests without creating any application object.
QTEST_APPLESS_MAIN(tst_KvJoinLink)
#include "tst_KvJoinLink.moc"
