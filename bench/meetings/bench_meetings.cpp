// The my-meetings list at scale: rebuilding the page's list from 1,000 meetings over 60 days,
// against a baseline taken in the same run (the same number of bare meeting rows created and laid
// out in the same kind of list), and 2,000 meetings against 1,000. Prints one table row per figure:
//   figure | size | ms | baseline | baseline ms | ratio | goal
#include "conference/KvConferenceController.h"
#include "items/KvListItemWidget.h"
#include "KvMyMeetingsFrame.h"
#include "KvScreen.h"
#include "KvSessionFakes.h"
#include "records/ConferenceInfo.h"
#include "session/KvSessionController.h"
#include "state/KvMeetingLists.h"
#include "state/KvSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr int kDays = 60;
constexpr int kRuns = 5;
const QDateTime kNow(QDate(2026, 3, 5), QTime(12, 0));

// Meetings spread evenly over kDays days from yesterday on, by ascending start time; every third
// chaired, every other one video.
void fillMeetings(int meetings)
{
    auto &list = KvMeetingLists::instance().myMeetings;
    list.clear();
    const qint64 span = qint64(kDays) * 24 * 3600;
    for (int i = 0; i < meetings; ++i) {
        auto record = std::make_unique<ConferenceInfo>();
        record->conferenceID = QString::number(1000000 + i);
        record->subject = QStringLiteral("Project review meeting %1").arg(i);
        record->startTime = kNow.addDays(-1).addSecs(span * i / meetings);
        record->endTime = record->startTime.addSecs(3600);
        record->ischair = i % 3 == 0;
        record->chairPassword = record->ischair ? QStringLiteral("c%1").arg(i) : QString();
        record->guestPassword = QStringLiteral("g%1").arg(i);
        record->mediaTypes = i % 2 ? QStringLiteral("HDVideo,Data,Voice") : QStringLiteral("Voice,Data");
        list.push_back(std::move(record));
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timeIt(const std::function<void()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        run();
        // Layout and painting of the new rows count too.
        QCoreApplication::processEvents();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// The baseline: bare rows, created and laid out in a list set up like the page's.
double bareRows(int rows)
{
    QListWidget list;
    list.setViewMode(QListView::IconMode);
    list.setFlow(QListView::LeftToRight);
    list.setSpacing(KvMyMeetingsFrame::kRowSpacing);
    list.setResizeMode(QListView::Fixed);
    list.setMovement(QListView::Static);
    list.resize(1070, 900);
    list.show();
    const QSize size = scaledSize(KvMyMeetingsFrame::kRowWidth, KvMyMeetingsFrame::kRowHeight);
    return timeIt([&] {
        list.clear();
        // Rows first, then widgets (a widget's persistent index would be visited by every later row).
        for (int i = 0; i < rows; ++i)
            (new QListWidgetItem(&list))->setSizeHint(size);
        for (int i = 0; i < rows; ++i)
            list.setItemWidget(list.item(i), new KvListItemWidget);
        list.doItemsLayout();
    });
}

double rebuild(KvMyMeetingsFrame &page, int meetings)
{
    fillMeetings(meetings);
    return timeIt([&] { page.slotUpdateListTimer(); });
}

void row(const char *figure, int size, double ms, const char *baseline, double baseMs, double goal)
{
    const double ratio = ms / baseMs;
    std::printf("| %-34s | %6d | %9.1f | %-26s | %9.1f | %6.2f | <= %-4.1f %s |\n", figure, size, ms, baseline, baseMs,
                ratio, goal, ratio <= goal ? "met " : "MISSED");
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int meetings = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    UserInfo user;
    user.id = QStringLiteral("u1");
    user.userName = QStringLiteral("Alice");
    KvSession::instance().adoptUser(user);
    KvFakeView view;
    KvFakeEngine engine;
    KvFakeCaches caches;
    KvSessionController session(view, engine, caches);
    KvConferenceController conference(view, engine, session);
    KvMyMeetingsFrame page(conference, engine);
    page.setClock([] { return kNow; });
    page.resize(1400, 900);
    page.show();
    // The page's own timer would redraw in the middle of a measurement.
    page.redrawTimer()->stop();

    const double bare = bareRows(meetings);
    const double single = rebuild(page, meetings);
    const double doubled = rebuild(page, 2 * meetings);
    row("my-meetings list rebuild", meetings, single, "bare meeting rows", bare, 3.0);
    row("doubled: my-meetings list rebuild", 2 * meetings, doubled, "rebuild at single size", single, 2.0);
    return 0;
}
