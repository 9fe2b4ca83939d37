/*
 * Checks FlowLayout by putting fixed-size boxes into it and reading back heightForWidth and the
 * rect each box gets. The data-driven geometry test uses the layout on its own, with explicit
 * margin and spacings. heightForWidthDrivesTheParent installs it on a widget and asks that widget
 * instead. minusOneTakesTheStyleSpacing passes -1 spacings and checks that they resolve through
 * the host's style.
 */
#include "CustomTimeEdit/FlowLayout.h"

#include <QProxyStyle>
#include <QWidget>
#include <QtTest>

namespace {
// A style whose default layout spacings are unlike any other number in these tests.
class SpacingStyle final : public QProxyStyle
{
public:
    // Only the two layout spacing metrics are changed; every other metric comes from the base
    // style, so boxes and margins behave as usual.
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_LayoutHorizontalSpacing)
            return 13;
        if (metric == PM_LayoutVerticalSpacing)
            return 7;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// A box with a fixed size hint.
QWidget *box(QWidget *parent, const QSize &size)
{
    // setFixedSize pins minimum and maximum to size, so the layout can give the box no other size
    // and the expected rects can state it exactly.
    auto *widget = new QWidget(parent);
    widget->setFixedSize(size);
    return widget;
}
} // namespace

class tst_FlowLayout : public QObject
{
    Q_OBJECT

private slots:
    void geometry_data();
    void geometry();
    void heightForWidthDrivesTheParent();
    void minusOneTakesTheStyleSpacing();
};

void tst_FlowLayout::geometry_data()
{
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("hSpacing");
    QTest::addColumn<int>("vSpacing");
    QTest::addColumn<QList<QSize>>("items");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<QRect>>("expected");
    QTest::addColumn<int>("heightForWidth");

    const QList<QSize> four{{40, 40}, {40, 40}, {40, 40}, {40, 40}};
    // 5 + 4 x 40 + 3 x 2 + 5 = 176, well inside 300; the height is 5 + 40 + 5 = 50.
    QTest::newRow("one line, room to spare") << 5 << 2 << 3 << four << 300
                                             << QList<QRect>{{5, 5, 40, 40}, {47, 5, 40, 40}, {89, 5, 40, 40}, {131, 5, 40, 40}}
                                             << 50;
    // 5 + 4 x 40 + 3 x 2 + 5: the last item ends exactly on the contents edge and stays.
    QTest::newRow("exact fit does not wrap") << 5 << 2 << 3 << four << 176
                                             << QList<QRect>{{5, 5, 40, 40}, {47, 5, 40, 40}, {89, 5, 40, 40}, {131, 5, 40, 40}}
                                             << 50;
    // At 175 the contents end at 170. After three boxes x is 131, so the fourth would end at 171;
    // it wraps to y = 5 + 40 + 3 = 48, and the height is 48 + 40 + 5 = 93.
    QTest::newRow("one pixel less wraps the last") << 5 << 2 << 3 << four << 175
                                                   << QList<QRect>{{5, 5, 40, 40}, {47, 5, 40, 40}, {89, 5, 40, 40}, {5, 48, 40, 40}}
                                                   << 93;
    // Two 40-pixel boxes exactly fill 80, so each line holds two and the two lines give 80.
    QTest::newRow("two per line") << 0 << 0 << 0 << four << 80
                                  << QList<QRect>{{0, 0, 40, 40}, {40, 0, 40, 40}, {0, 40, 40, 40}, {40, 40, 40, 40}}
                                  << 80;
    // A box wider than the whole width is still placed, alone on its line and overhanging it: 40 +
    // 4 + 40 = 84.
    QTest::newRow("narrower than one item: one per line") << 0 << 0 << 4 << QList<QSize>{{40, 40}, {40, 40}} << 10
                                                          << QList<QRect>{{0, 0, 40, 40}, {0, 44, 40, 40}} << 84;
    // 30 + 1 + 30 = 61 fits in 62, but a third box would end at 92. The second line starts below
    // the tallest box, at 25 + 1 = 26, so the height is 26 + 10 = 36.
    QTest::newRow("line height is the tallest item") << 0 << 1 << 1 << QList<QSize>{{30, 10}, {30, 25}, {30, 10}} << 62
                                                     << QList<QRect>{{0, 0, 30, 10}, {31, 0, 30, 25}, {0, 26, 30, 10}}
                                                     << 36;
    // With no items the height is only the two margins, 6 + 6.
    QTest::newRow("no items") << 6 << 0 << 0 << QList<QSize>{} << 100 << QList<QRect>{} << 12;
}

void tst_FlowLayout::geometry()
{
    QFETCH(int, margin);
    QFETCH(int, hSpacing);
    QFETCH(int, vSpacing);
    QFETCH(QList<QSize>, items);
    QFETCH(int, width);
    QFETCH(QList<QRect>, expected);
    QFETCH(int, heightForWidth);

    QWidget host;
    // Made with no parent widget and never installed, so the boxes stay children of host and the
    // test deletes the layout itself.
    auto *flow = new FlowLayout(margin, hSpacing, vSpacing);
    QList<QWidget *> widgets;
    for (const QSize &size : items) {
        widgets.append(box(&host, size));
        flow->addWidget(widgets.constLast());
    }
    QVERIFY(flow->hasHeightForWidth());
    QCOMPARE(flow->heightForWidth(width), heightForWidth);
    // The rect starts at the origin with exactly the reported height, so the expected rects are in
    // host coordinates.
    flow->setGeometry(QRect(0, 0, width, heightForWidth));
    for (int i = 0; i < widgets.size(); ++i)
        QCOMPARE(widgets.at(i)->geometry(), expected.at(i));
    delete flow;
}

// Ten 40-pixel boxes, no margin or spacing: 400 holds all ten (40), 399 holds nine and wraps one
// (80), and 120 holds three per line, four lines (160).
void tst_FlowLayout::heightForWidthDrivesTheParent()
{
    // Installed on a widget, the layout makes the widget as high as its lines at its width.
    QWidget host;
    auto *flow = new FlowLayout(&host, 0, 0, 0);
    for (int i = 0; i < 10; ++i)
        flow->addWidget(box(&host, QSize(40, 40)));
    QVERIFY(host.hasHeightForWidth());
    QCOMPARE(host.heightForWidth(400), 40);
    QCOMPARE(host.heightForWidth(399), 80);
    QCOMPARE(host.heightForWidth(120), 160);
}

void tst_FlowLayout::minusOneTakesTheStyleSpacing()
{
    SpacingStyle style;
    QWidget host;
    host.setStyle(&style);
    // With -1 for both spacings, the values come from the parent's style, here SpacingStyle, which
    // gives 13 and 7.
    auto *flow = new FlowLayout(&host, 0, -1, -1);
    QCOMPARE(flow->horizontalSpacing(), 13);
    QCOMPARE(flow->verticalSpacing(), 7);
    QList<QWidget *> widgets;
    for (int i = 0; i < 3; ++i) {
        widgets.append(box(&host, QSize(20, 20)));
        flow->addWidget(widgets.constLast());
    }
    // 20 + 13 + 20 = 53 fits; the third goes to the next line, 7 below.
    flow->setGeometry(QRect(0, 0, 60, 100));
    QCOMPARE(widgets.at(1)->geometry(), QRect(33, 0, 20, 20));
    QCOMPARE(widgets.at(2)->geometry(), QRect(0, 27, 20, 20));

    // Spacings given explicitly win over the style's.
    auto *explicitFlow = new FlowLayout(nullptr, 0, 2, 1);
    QCOMPARE(explicitFlow->horizontalSpacing(), 2);
    QCOMPARE(explicitFlow->verticalSpacing(), 1);
    delete explicitFlow;
}

QTEST_MAIN(tst_FlowLayout)
#include "tst_FlowLayout.moc"
