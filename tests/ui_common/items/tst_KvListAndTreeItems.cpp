/*
 * Tests three row widgets against a 1920x1080 screen override: the expandable tree header with its
 * title, arrow and select-all toggle, the day header with its optional button, and the meeting
 * row, whose buttons depend on its list state. Each case builds one widget and shows it so that
 * its layout settles. It then clicks child widgets, found by object name or accessor, and counts
 * the resulting signals with QSignalSpy. Data rows vary the part clicked, the list state, or the
 * screen width that sets the scale.
 */
#include "KvSVGLabel.h"
#include "KvScreen.h"
#include "items/KvListHeadWidget.h"
#include "items/KvListItemWidget.h"
#include "items/KvTreeItemWidget.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidgetItem>
#include <QtTest>

// These metatypes let QSignalSpy hold the row and item pointers that the signals carry.
Q_DECLARE_METATYPE(KvListItemWidget *)
Q_DECLARE_METATYPE(QTreeWidgetItem *)

// The directory header, the day header and the meeting row of the lists: their states and the
// signals their parts send, in order.
class tst_KvListAndTreeItems : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<KvListItemWidget *>();
        qRegisterMetaType<QTreeWidgetItem *>();
    }
    void init() { KvScreen::setOverride(QRect(0, 0, 1920, 1080)); }
    void cleanup() { KvScreen::clearOverride(); }

    void treeHeaderClicks_data();
    void treeHeaderClicks();
    void treeHeaderSelectAllFlips();

    void dayHeader_data();
    void dayHeader();

    void meetingRow_data();
    void meetingRow();
    void meetingRowJoinsOnce();
    void meetingRowSizes_data();
    void meetingRowSizes();
};

void tst_KvListAndTreeItems::treeHeaderClicks_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<int>("name");
    QTest::addColumn<int>("arrow");
    QTest::addColumn<int>("selectAll");
    QTest::addColumn<bool>("stateAfter");
    // Only the select-all part flips the header's state; the title and the arrow each emit their
    // own signal and leave the state false.
    QTest::newRow("title") << "nameLabel" << 1 << 0 << 0 << false;
    QTest::newRow("arrow") << "arrowBtn" << 0 << 1 << 0 << false;
    QTest::newRow("select all") << "selectAllLabel" << 0 << 0 << 1 << true;
}

void tst_KvListAndTreeItems::treeHeaderClicks()
{
    QFETCH(QString, part);
    QFETCH(int, name);
    QFETCH(int, arrow);
    QFETCH(int, selectAll);
    QFETCH(bool, stateAfter);
    QTreeWidgetItem item;
    KvTreeItemWidget header;
    header.setId(QStringLiteral("dept-1"));
    header.setTitle(QStringLiteral("Research(12)"));
    header.setSelectAllText(QStringLiteral("Select all personnel"));
    header.setTreeItem(&item);
    // scaledSize gives the 840x45 design size at the current scale, so every part has room to be
    // visible.
    header.resize(scaledSize(840, 45));
    header.show();
    QVERIFY(QTest::qWaitForWindowExposed(&header));

    QSignalSpy nameSpy(&header, &KvTreeItemWidget::sinnalNameLabelClicked);
    QSignalSpy arrowSpy(&header, &KvTreeItemWidget::sinnalArrowBtnClicked);
    QSignalSpy selectSpy(&header, &KvTreeItemWidget::sinnalSelectAllClicked);
    auto *target = header.findChild<QWidget *>(part);
    QVERIFY(target);
    QVERIFY(target->isVisible());
    // A press 3 px from the left edge at half height stays inside even a narrow target.
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(3, target->height() / 2));
    QCOMPARE(nameSpy.count(), name);
    QCOMPARE(arrowSpy.count(), arrow);
    QCOMPARE(selectSpy.count(), selectAll);
    QCOMPARE(header.selectAllState(), stateAfter);
    if (selectAll) {
        // The select-all signal is expected to carry the header itself and the tree item given to
        // setTreeItem.
        QCOMPARE(selectSpy.at(0).at(0).value<QWidget *>(), &header);
        QCOMPARE(selectSpy.at(0).at(1).value<QTreeWidgetItem *>(), &item);
    }
}

void tst_KvListAndTreeItems::treeHeaderSelectAllFlips()
{
    KvTreeItemWidget header;
    QList<bool> seen;
    // The state is already flipped when the owner hears of the click.
    connect(&header, &KvTreeItemWidget::sinnalSelectAllClicked, &header,
            [&] { seen.append(header.selectAllState()); });
    // Each direct slot call flips the state before emitting: false to true, then back to false;
    // after setSelectAllState(true), the third call flips it to false again.
    header.slotSelectAllClicked();
    header.slotSelectAllClicked();
    header.setSelectAllState(true);
    header.slotSelectAllClicked();
    QCOMPARE(seen, (QList<bool>{true, false, false}));
}

void tst_KvListAndTreeItems::dayHeader_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<bool>("withButton");
    QTest::addColumn<QSize>("buttonSize");
    // The button shows only after showButton; its 100x40 size scales with width and doubles on the
    // 3840 row.
    QTest::newRow("scale 1, no button") << 1920 << false << QSize();
    QTest::newRow("scale 1, refresh button") << 1920 << true << QSize(100, 40);
    QTest::newRow("scale 2, refresh button") << 3840 << true << QSize(200, 80);
}

void tst_KvListAndTreeItems::dayHeader()
{
    QFETCH(int, screenWidth);
    QFETCH(bool, withButton);
    QFETCH(QSize, buttonSize);
    KvScreen::setOverride(QRect(0, 0, screenWidth, 1080));
    KvListHeadWidget header;
    header.setDayText(QStringLiteral("Tomorrow"));
    header.setDateText(QStringLiteral("2024/03/15"));
    // Hidden right after construction, before any text is set or showButton is called.
    QVERIFY(header.button()->isHidden());
    if (withButton) {
        header.setButtonText(QStringLiteral("refreshData"));
        header.showButton();
    }
    header.resize(scaledSize(900, 70));
    header.show();
    QVERIFY(QTest::qWaitForWindowExposed(&header));
    QCOMPARE(header.minimumSize(), scaledSize(900, 70));
    QCOMPARE(header.button()->isVisible(), withButton);
    QSignalSpy clicked(&header, &KvListHeadWidget::headItemButtonClicked);
    if (withButton) {
        QCOMPARE(header.button()->size(), buttonSize);
        QCOMPARE(header.buttonText(), QStringLiteral("refreshData"));
        // Inside the row, at its right end, not over the day word.
        QVERIFY(header.rect().contains(header.button()->geometry()));
        QVERIFY(header.button()->geometry().left() > header.width() / 2);
        QTest::mouseClick(header.button(), Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }
    // The day word sits above the date, both at least the designed width.
    QVERIFY(header.dayLabel()->geometry().bottom() < header.dateLabel()->geometry().top());
    // 881 design pixels of the 900-wide row; scaled() applies the same screen scale as scaledSize.
    QVERIFY(header.dayLabel()->width() >= scaled(881));
    QVERIFY(header.rect().contains(header.dateLabel()->geometry()));
}

void tst_KvListAndTreeItems::meetingRow_data()
{
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("join");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("detailsSignals");
    QTest::addColumn<int>("joinSignals");
    // In these rows, 0 is a future meeting, 1 a started one and 2 one under way, and a button with
    // empty text sends nothing when clicked, whatever the state.
    QTest::newRow("future meeting I chair: cancel") << "" << "Cancel" << 0 << 0 << 1;
    QTest::newRow("future meeting: nothing to press") << "" << "" << 0 << 0 << 0;
    QTest::newRow("started, I chair: details and join") << "Details" << "Join" << 1 << 1 << 1;
    QTest::newRow("under way: nothing to press") << "" << "" << 2 << 0 << 0;
}

void tst_KvListAndTreeItems::meetingRow()
{
    QFETCH(QString, details);
    QFETCH(QString, join);
    QFETCH(int, state);
    QFETCH(int, detailsSignals);
    QFETCH(int, joinSignals);
    KvListItemWidget row;
    row.setConferenceId(QStringLiteral("conf-9"));
    row.setListState(state);
    row.setSubject(QStringLiteral("Weekly review"));
    row.setDetailsButtonText(details);
    row.setJoinButtonText(join);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));

    QSignalSpy detailsSpy(&row, &KvListItemWidget::sinnal_detailsBtn_clicked);
    QSignalSpy joinSpy(&row, &KvListItemWidget::sinnal_joinBtn_clicked);
    // Both buttons are clicked in every row, so a button expected to stay silent is shown to do
    // so.
    QTest::mouseClick(row.detailsButton(), Qt::LeftButton);
    QTest::mouseClick(row.joinButton(), Qt::LeftButton);
    QCOMPARE(detailsSpy.count(), detailsSignals);
    QCOMPARE(joinSpy.count(), joinSignals);
    if (detailsSignals)
        QCOMPARE(detailsSpy.at(0).at(0).toString(), QStringLiteral("conf-9"));
    if (joinSignals) {
        QCOMPARE(joinSpy.at(0).at(0).value<KvListItemWidget *>(), &row);
        QCOMPARE(joinSpy.at(0).at(1).toString(), QStringLiteral("conf-9"));
        // The join signal hands back the row, the conference id and the state set by setListState.
        QCOMPARE(joinSpy.at(0).at(2).toInt(), state);
    }
    // The details button stays as it was; only the action button is spent by a press.
    QCOMPARE(row.detailsButton()->text(), details);
}

void tst_KvListAndTreeItems::meetingRowJoinsOnce()
{
    KvListItemWidget row;
    row.setConferenceId(QStringLiteral("conf-1"));
    row.setListState(1);
    row.setJoinButtonText(QStringLiteral("Join"));
    row.setJoinButtonStyleSheet(QStringLiteral("color: white;background: rgba(75, 124, 223, 1);"));
    row.show();
    QSignalSpy joinSpy(&row, &KvListItemWidget::sinnal_joinBtn_clicked);
    // A second click emits nothing because the first one clears the button's text and replaces its
    // style with a transparent background.
    QTest::mouseClick(row.joinButton(), Qt::LeftButton);
    QTest::mouseClick(row.joinButton(), Qt::LeftButton);
    QCOMPARE(joinSpy.count(), 1);
    QCOMPARE(row.joinButton()->text(), QString());
    QCOMPARE(row.joinButton()->styleSheet(), QStringLiteral("background: transparent;"));
    // The owner restores the button when the join is refused; it works again, once.
    row.setJoinButtonText(QStringLiteral("Join"));
    // Setting the text again re-arms the button for exactly one more join, raising the count to 2.
    QTest::mouseClick(row.joinButton(), Qt::LeftButton);
    QTest::mouseClick(row.joinButton(), Qt::LeftButton);
    QCOMPARE(joinSpy.count(), 2);
}

void tst_KvListAndTreeItems::meetingRowSizes_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<QSize>("initial");
    QTest::addColumn<int>("icon");
    // The initial size is the 822x75 design size times width/1920. On the 1366 row that gives
    // 584.8 and 53.4, expected as 585 and 53, and the 30 px icon becomes 21.
    QTest::newRow("scale 1") << 1920 << QSize(822, 75) << 30;
    QTest::newRow("scale 2") << 3840 << QSize(1644, 150) << 60;
    QTest::newRow("1366 wide") << 1366 << QSize(585, 53) << 21;
}

void tst_KvListAndTreeItems::meetingRowSizes()
{
    QFETCH(int, screenWidth);
    QFETCH(QSize, initial);
    QFETCH(int, icon);
    KvScreen::setOverride(QRect(0, 0, screenWidth, 1080));
    KvListItemWidget row;
    QCOMPARE(row.size(), initial);
    QCOMPARE(row.objectName(), QStringLiteral("KvListItemWidget"));
    row.setSubject(QStringLiteral("A subject long enough to push its neighbours away if it could"));
    row.setTime(QStringLiteral("09:30"));
    row.setState(QStringLiteral("NotStarted"));
    row.setJoinButtonText(QStringLiteral("Cancel"));
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QCOMPARE(row.videoIcon()->size(), QSize(icon, icon));
    // Left to right in the designed order; the stretches decide the widths, not the texts.
    const QList<QWidget *> parts{row.videoIcon(), row.nameLabel(), row.timeLabel(), row.meetingStatusLabel(),
                                 row.detailsButton(), row.joinButton()};
    // Each part must end before the next one begins, so no two overlap.
    for (int i = 1; i < parts.size(); ++i)
        QVERIFY(parts.at(i - 1)->geometry().right() < parts.at(i)->geometry().left());
    // The time and status labels share one width, up to a pixel of rounding.
    QVERIFY(qAbs(row.timeLabel()->width() - row.meetingStatusLabel()->width()) <= 1);
    // The name and time widths must keep a ratio of 326 to 162. Cross-multiplying avoids division,
    // and the bound of 326*2 lets the time width be off by two pixels.
    QVERIFY(qAbs(row.nameLabel()->width() * 162 - row.timeLabel()->width() * 326) <= 326 * 2);
    // Even with the long subject, the last button must still lie inside the row.
    QVERIFY(row.rect().contains(row.joinButton()->geometry()));
}

QTEST_MAIN(tst_KvListAndTreeItems)
#include "tst_KvListAndTreeItems.moc"
