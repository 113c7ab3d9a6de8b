// What the reads of one event's handling cost on a server, in round trips
// as the engine counts them: the real browse on a server's table pages,
// steps and locates in at most two, whether its list shows a few rows or
// as many as a large screen holds, and a step within its page in none.
// Reads served from a page fetched ahead cost nothing (also back on the
// record just read, and past the end the page reached), and the next
// handling reads afresh.

#include "browse/page_engine.h"
#include "data/adr.h"
#include "definitions/browsebyname_browsewindow.h"
#include "runtime/threads/program.h"
#include "runtime/threads/thread_hooks.h"
#include "runtime/windows/window.h"
#include "runtime/windows/window_impl.h"
#include "tests/server/server_fixture.h"
#include "tests/support/test_frame.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QWidget>

#include <cstdio>
#include <functional>

namespace server_test {
namespace {

using data::ADR;
using namespace defs::BROWSEBYNAME_BROWSEWINDOW_EQUATES;

constexpr int RECORDS = 400;

std::string nameOf(int number)
{
    char name[16];
    std::snprintf(name, sizeof name, "Name %03d", number);
    return name;
}

// The end of one event's handling: the procedure thread stops running.
void endHandling()
{
    rt::scheduler::threadStopped();
}

class RoundTrips : public ServerTest {
protected:
    // The address file on the server with addresses "Name 001" onwards, in
    // that order, open as the program's address file for its restricted role.
    void SetUp() override
    {
        ServerTest::SetUp();
        auto owner = connected(server().ownerLocation());
        ASSERT_TRUE(owner->create()) << rt::driverErrorText();
        ASSERT_TRUE(server().runSql("INSERT INTO adressen (name, strasse, plz, ort, sortkey) SELECT 'Name ' || "
                                    "lpad(i::text, 3, '0'), 'Hauptstraße 1', '10115', 'Berlin', ''::bytea FROM "
                                    "generate_series(1, " +
                                    std::to_string(RECORDS) + ") AS i; UPDATE adressen_order SET value = 'none'"));
        ASSERT_TRUE(owner->rebuildKeys()) << rt::driverErrorText();
        rt::setDiskPath(ADR, server().userLocation());
        rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
        ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    }

    void TearDown() override { rt::closeFile(ADR); }

    static long trips() { return rt::files::server::roundTrips(ADR); }
};

// The browse window as BROWSEBYNAME has it: its queue bound to the list,
// the page engine over both.
struct Browse {
    browse::BrowseQueue queue;
    rt::Window window{defs::BROWSEBYNAME_BROWSEWINDOW, {{LIST, &queue}}};
    browse::PageEngine page{window, queue, {LIST, CHANGE, DELETE}};

    int pageSize() { return window.getInt(LIST, rt::Property::VisibleRows); }
    std::string firstShown() const { return queue.records() > 0 ? queue.get(1).name.clip() : std::string(); }
};

struct Step {
    const char* name;
    // Where the browse is put first (a handling of its own, not counted).
    std::function<void(Browse&)> before;
    std::function<void(Browse&)> step;
    // The number of the address the list then shows on top, by the rows it shows.
    std::function<int(int rows)> firstShown;
    int leastTrips;
    int mostTrips;
};

void atName(Browse& browse, int number)
{
    ADR->NAME = nameOf(number);
    browse.page.locate();
    browse.page.selection();
}

const std::vector<Step>& steps()
{
    constexpr int MIDDLE = RECORDS / 2;
    static const std::vector<Step> table = {
        {"page down", [](Browse& b) { b.page.toFirst(); }, [](Browse& b) { b.page.pageDown(); },
         [](int rows) { return rows + 1; }, 1, 2},
        // The page comes to the end of the file part-way, and the read
        // past the end is the one that finds it.
        {"page down onto the last page", [](Browse& b) { atName(b, RECORDS - b.pageSize() - b.pageSize() / 2); },
         [](Browse& b) { b.page.pageDown(); }, [](int rows) { return RECORDS - rows + 1; }, 1, 2},
        {"page up", [](Browse& b) { atName(b, MIDDLE); }, [](Browse& b) { b.page.pageUp(); },
         [](int rows) { return MIDDLE - rows; }, 1, 2},
        {"row down within the page", [](Browse& b) { b.page.toFirst(); }, [](Browse& b) { b.page.rowDown(); },
         [](int) { return 1; }, 0, 0},
        {"row down past the page",
         [](Browse& b) {
             b.page.toFirst();
             b.window.select(LIST, b.queue.records());
         },
         [](Browse& b) { b.page.rowDown(); }, [](int) { return 2; }, 1, 2},
        {"to last", [](Browse& b) { b.page.toFirst(); }, [](Browse& b) { b.page.toLast(); },
         [](int rows) { return RECORDS - rows + 1; }, 1, 2},
        {"to first", [](Browse& b) { atName(b, MIDDLE); }, [](Browse& b) { b.page.toFirst(); },
         [](int) { return 1; }, 1, 2},
        {"locate", [](Browse& b) { b.page.toFirst(); }, [](Browse& b) { atName(b, MIDDLE); },
         [](int) { return MIDDLE; }, 1, 2},
    };
    return table;
}

struct Seen {
    std::string step;
    int pageSize = 0;
    long trips = 0;
    std::string firstShown;
};
std::vector<Seen> seen;
int tallRows = 0;

const rt::WindowDefinition FRAME = testing_support::frameDefinition();

// Every step on the browse as it opens, then with the browse maximised in
// a tall frame, so that its list shows more rows than a first fetch brings.
rt::Task<> browseEveryStep()
{
    rt::Window frame(FRAME);
    frame.open();
    Browse browse;
    browse.window.open();
    co_await browse.window.accept(); // the opened event: the list knows its rows
    const int definedRows = browse.pageSize();
    for (const bool tall : {false, true}) {
        if (tall) {
            QWidget* top = browse.window.impl().top;
            top->window()->resize(1000, 2400);
            if (auto* sub = qobject_cast<QMdiSubWindow*>(top))
                sub->showMaximized();
            for (int i = 0; i < 20 && browse.pageSize() <= definedRows; ++i)
                QApplication::processEvents();
            tallRows = browse.pageSize();
        }
        browse.page.reload();
        endHandling();
        for (const Step& step : steps()) {
            step.before(browse);
            endHandling();
            Seen now{step.name, browse.pageSize(), 0, {}};
            const long before = rt::files::server::roundTrips(ADR);
            step.step(browse);
            endHandling();
            now.trips = rt::files::server::roundTrips(ADR) - before;
            now.firstShown = browse.firstShown();
            seen.push_back(now);
        }
    }
    browse.window.close();
    frame.close();
}

TEST_F(RoundTrips, EveryStepOfTheBrowseCostsAtMostTwo)
{
    ASSERT_EQ(rt::run(browseEveryStep), 0);
    ASSERT_EQ(seen.size(), 2 * steps().size());
    EXPECT_GT(tallRows, 100) << "the tall list shows as many rows as a large screen's";
    for (size_t i = 0; i < seen.size(); ++i) {
        const Step& step = steps()[i % steps().size()];
        const Seen& now = seen[i];
        EXPECT_GE(now.trips, step.leastTrips) << now.step << " with " << now.pageSize << " rows";
        EXPECT_LE(now.trips, step.mostTrips) << now.step << " with " << now.pageSize << " rows";
        // Each step did what it is for, so its reads are the real ones.
        EXPECT_EQ(now.firstShown, nameOf(step.firstShown(now.pageSize))) << now.step << " with " << now.pageSize
                                                                         << " rows";
    }
}

TEST_F(RoundTrips, ReadsFromAPageFetchedAheadCostNoneAndTheNextHandlingReadsAfresh)
{
    rt::setToStart(ADR.KEY_NAME);
    long before = trips();
    rt::readNext(ADR);
    ASSERT_EQ(rt::errorCode(), 0);
    EXPECT_EQ(trips() - before, 1) << "the first read fetches a page";
    before = trips();
    for (int i = 2; i <= 20; ++i) {
        rt::readNext(ADR);
        ASSERT_EQ(ADR->NAME.clip(), nameOf(i));
    }
    EXPECT_EQ(trips() - before, 0) << "the page fetched serves the reads after it";

    endHandling();
    before = trips();
    rt::readNext(ADR);
    EXPECT_EQ(ADR->NAME.clip(), nameOf(21));
    EXPECT_EQ(trips() - before, 1) << "a new handling does not take rows fetched for the last";
}

TEST_F(RoundTrips, BackOnTheRecordJustReadTheReadsGiveItAgainThenGoOnEitherWay)
{
    struct Case {
        bool forward;
        std::vector<int> read;
        long mostTrips;
    };
    for (const Case& c : {Case{true, {5, 6, 7}, 0}, Case{false, {5, 4, 3}, 1}}) {
        endHandling();
        rt::setToStart(ADR.KEY_NAME);
        for (int i = 1; i <= 5; ++i)
            rt::readNext(ADR);
        const std::string fifth = rt::position(ADR.KEY_NAME);
        const long before = trips();
        rt::resetToPosition(ADR.KEY_NAME, fifth);
        std::vector<int> read;
        for (size_t i = 0; i < c.read.size(); ++i) {
            c.forward ? rt::readNext(ADR) : rt::readPrevious(ADR);
            ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
            read.push_back(std::stoi(ADR->NAME.clip().substr(5)));
        }
        EXPECT_EQ(read, c.read) << (c.forward ? "forward" : "backward");
        EXPECT_LE(trips() - before, c.mostTrips) << (c.forward ? "forward" : "backward");
    }
}

TEST_F(RoundTrips, ReadsPastTheEndOfAPageThatReachedItCostNone)
{
    ADR->NAME = nameOf(RECORDS - 3);
    rt::setToKey(ADR.KEY_NAME);
    const long before = trips();
    for (int i = RECORDS - 3; i <= RECORDS; ++i) {
        rt::readNext(ADR);
        ASSERT_EQ(ADR->NAME.clip(), nameOf(i));
    }
    for (int i = 0; i < 2; ++i) {
        rt::readNext(ADR);
        EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_AVAILABLE);
    }
    EXPECT_EQ(trips() - before, 1);
    // Another workstation may have added one since.
    endHandling();
    rt::readNext(ADR);
    EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_AVAILABLE);
    EXPECT_EQ(trips() - before, 2);
}

// The page read ahead is dropped when a record is read again by position;
// where that page found the end does not hide the records after it.
TEST_F(RoundTrips, AfterARecordReadAgainThePageThatReachedTheEndStillHasTheRecordsBeyondIt)
{
    ADR->NAME = nameOf(RECORDS - 9);
    rt::setToKey(ADR.KEY_NAME);
    for (int i = 0; i < 3; ++i)
        rt::readNext(ADR);
    ASSERT_EQ(ADR->NAME.clip(), nameOf(RECORDS - 7));
    rt::rereadByPosition(ADR.KEY_NAME, rt::position(ADR.KEY_NAME));
    ASSERT_EQ(rt::errorCode(), 0);
    for (int i = RECORDS - 6; i <= RECORDS; ++i) {
        rt::readNext(ADR);
        ASSERT_EQ(rt::errorCode(), 0) << i;
        EXPECT_EQ(ADR->NAME.clip(), nameOf(i));
    }
    rt::readNext(ADR);
    EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_AVAILABLE);
}

// The count goes on when the server went away and the file connects again,
// so that what an operation costs is never told less than nothing.
TEST_F(RoundTrips, TheCountGoesOnAcrossAConnectionMadeAgain)
{
    for (int i = 0; i < 50; ++i) {
        endHandling();
        rt::setToStart(ADR.KEY_NAME);
        rt::readNext(ADR);
    }
    const long before = trips();
    ASSERT_TRUE(server().stopImmediately());
    ASSERT_TRUE(server().start()) << server().failure();
    endHandling();
    rt::setToStart(ADR.KEY_NAME);
    ADR->clear();
    for (int attempt = 0; attempt < 3 && ADR->NAME.clip() != nameOf(1); ++attempt)
        rt::readNext(ADR);
    ASSERT_EQ(ADR->NAME.clip(), nameOf(1)) << rt::driverErrorText();
    // The read that found the connection gone, the table opened again, the read.
    EXPECT_GE(trips() - before, 3);
}

} // namespace
} // namespace server_test
