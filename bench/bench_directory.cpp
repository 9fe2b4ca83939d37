// The company directory at scale: building the department tree, a search, select-all of a group
// and of the contact list, each timed against a baseline taken in the same run, at the planned
// company size and at twice that. Prints one table row per figure:
//   figure | size | ms | baseline | baseline ms | ratio | goal
#include "KvDirectoryView.h"
#include "directory/KvAttendeeSelection.h"
#include "directory/KvDirectoryModel.h"
#include "items/KvHeadPortrait.h"
#include "KvScreen.h"
#include "state/KvDirectoryLists.h"

#include <QApplication>
#include <QGridLayout>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {
using M = KvDirectoryModel;

constexpr int kDepartmentSize = 50;
constexpr int kGroups = 20;
constexpr int kContactEvery = 10;
constexpr int kRuns = 3;
// A tenth of the people carry each team word in their account; a search for one finds a tenth.
const char *const kTeams[kContactEvery] = {"alpha", "bravo", "charlie", "delta", "echo",
                                           "foxtrot", "golf", "hotel", "india", "juliet"};
constexpr const char *kSearchWord = "golf";

std::unique_ptr<UserInfo> personRecord(int p)
{
    auto user = std::make_unique<UserInfo>();
    user->id = QStringLiteral("u%1").arg(p, 6, 10, QLatin1Char('0'));
    user->account = QString::fromLatin1(kTeams[p % kContactEvery]) + QLatin1Char('.') + QString::number(p);
    user->userName = QStringLiteral("Person %1").arg(p, 6, 10, QLatin1Char('0'));
    return user;
}

// people in departments of 50; kGroups groups, each person in two of them; every tenth a contact.
void fillDirectory(int people)
{
    KvDirectoryLists &lists = KvDirectoryLists::instance();
    lists.reset();
    for (int d = 0; d < people / kDepartmentSize; ++d) {
        auto department = std::make_unique<DepartmentInfo>();
        department->id = QStringLiteral("d%1").arg(d);
        department->name = QStringLiteral("Department %1").arg(d);
        for (int p = d * kDepartmentSize; p < (d + 1) * kDepartmentSize; ++p) {
            auto member = personRecord(p);
            member->departmentId = department->id;
            department->users.push_back(std::move(member));
        }
        lists.departments.push_back(std::move(department));
    }
    for (int g = 0; g < kGroups; ++g) {
        auto group = std::make_unique<DepartmentInfo>();
        group->id = QStringLiteral("g%1").arg(g);
        group->name = QStringLiteral("Group %1").arg(g);
        lists.meetingGroups.push_back(std::move(group));
    }
    for (int p = 0; p < people; ++p) {
        for (int g : {p % kGroups, (p + kGroups / 2) % kGroups}) {
            auto member = personRecord(p);
            member->groupId = lists.meetingGroups[size_t(g)]->id;
            lists.meetingGroups[size_t(g)]->users.push_back(std::move(member));
        }
        if (p % kContactEvery == 0)
            lists.relationUsers.push_back(personRecord(p));
    }
}

// Milliseconds of processor time spent by this thread: the two cores are shared with other builds
// and tests, whose load would otherwise count as ours (wall-clock figures moved by tens of percent
// between runs of the same code).
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// prepare runs untimed before each timed run.
double timeIt(const std::function<void()> &prepare, const std::function<void()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        prepare();
        QCoreApplication::processEvents();
        // Widgets a rebuild let go are deleted later; outside an event loop that needs asking.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const double start = threadCpuMs();
        run();
        // The layout put off until the event loop runs counts too.
        QCoreApplication::processEvents();
        times.push_back(threadCpuMs() - start);
    }
    return median(times);
}

// The baseline: the same number of bare person cells created and laid out in a plain grid.
double bareGrid(int cells)
{
    return timeIt([] {}, [cells] {
        QWidget grid;
        auto *layout = new QGridLayout(&grid);
        for (int i = 0; i < cells; ++i) {
            auto *cell = new KvHeadPortrait;
            cell->setFixedSize(scaledSize(113, 120));
            layout->addWidget(cell, i / M::kColumns, i % M::kColumns);
        }
        grid.resize(1400, 900);
        layout->activate();
    });
}

struct Figures {
    double bare = 0;
    double build = 0;
    double search = 0;
    double groupSelectAll = 0;
    double contactSelectAll = 0;
};

// Only the department tree build and its baseline (a quick look while working on the tree).
bool g_buildOnly = false;

Figures measure(int people)
{
    fillDirectory(people);
    Figures figures;
    figures.bare = bareGrid(people);

    KvAttendeeSelection selection;
    M model(M::Screen::Picker, selection, KvDirectoryLists::instance());
    // Built and laid out like the baseline, not painted: painting thousands of sibling widgets costs
    // Qt time that grows with the square of their number, for the baseline as much as for the tree.
    KvDirectoryView view(model, KvDirectoryView::Look());
    view.resize(1400, 900);
    auto reset = [&] {
        model.clearSelection();
        for (const auto &record : KvDirectoryLists::instance().relationUsers)
            record->selected = false;
        model.setKeyword(QString());
        view.showTab(M::CompanyTab);
        view.rebuild(M::CompanyTab);
        view.rebuild(M::GroupTab);
        view.rebuild(M::RelationTab);
    };
    figures.build = timeIt([&] { view.showTab(M::CompanyTab); model.setKeyword(QString()); model.clearViews(); },
                           [&] { view.rebuild(M::CompanyTab); });
    if (g_buildOnly)
        return figures;
    figures.search = timeIt(reset, [&] {
        model.setKeyword(QString::fromLatin1(kSearchWord));
        view.rebuild(M::CompanyTab);
    });
    figures.groupSelectAll = timeIt([&] { reset(); view.showTab(M::GroupTab); },
                                    [&] { model.setEntrySelectAll(M::GroupTab, 0, true); });
    figures.contactSelectAll = timeIt([&] { reset(); view.showTab(M::RelationTab); },
                                      [&] { model.toggleRelationSelectAll(); });
    return figures;
}

void row(const char *figure, int people, double ms, const char *baseline, double baseMs, double goal)
{
    const double ratio = ms / baseMs;
    std::printf("| %-34s | %6d | %9.1f | %-26s | %9.1f | %6.2f | <= %-4.1f %s |\n", figure, people, ms, baseline, baseMs,
                ratio, goal, ratio <= goal ? "met " : "MISSED");
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // bench_directory [people] [build]
    const int people = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    g_buildOnly = argc > 2 && QByteArray(argv[2]) == "build";
    auto print = [](int size, const Figures &f) {
        row("department tree build", size, f.build, "bare cells in a grid", f.bare, 3.0);
        row("search, a tenth matching", size, f.search, "department tree build", f.build, 1.0);
        row("select-all of one group", size, f.groupSelectAll, "department tree build", f.build, 1.0);
        row("select-all of the contact list", size, f.contactSelectAll, "department tree build", f.build, 1.0);
        std::fflush(stdout);
    };
    const Figures base = measure(people);
    print(people, base);
    const Figures doubled = measure(2 * people);
    print(2 * people, doubled);
    row("doubled: department tree build", 2 * people, doubled.build, "build at single size", base.build, 2.0);
    row("doubled: search", 2 * people, doubled.search, "search at single size", base.search, 2.0);
    row("doubled: select-all of one group", 2 * people, doubled.groupSelectAll, "group select-all, single", base.groupSelectAll, 2.0);
    row("doubled: select-all of contacts", 2 * people, doubled.contactSelectAll, "contact select-all, single", base.contactSelectAll, 2.0);
    return 0;
}
