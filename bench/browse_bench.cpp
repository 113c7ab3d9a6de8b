// The browse's page operations on address files of 1,000 and 1,000,000
// records: page down, one row down past the page, to last and locate, each
// as one event's handling of the real page engine on the real browse window
// inside a frame (offscreen). A step costs the same on either file. Beside
// them a bare SQLite baseline: 20 single-row indexed reads in one read
// transaction. And the memory of a browse session on either file.
//
// Everything runs on one procedure thread, as a browse does; each
// iteration ends as a handling ends, with the thread stopping, so that its
// reads share one read transaction and nothing more.

#include "bench/support/address_files.h"
#include "browse/page_engine.h"
#include "data/adr.h"
#include "definitions/browsebyname_browsewindow.h"
#include "runtime/windows/definitions.h"
#include "runtime/files/file_layout.h"
#include "runtime/files/key_collation.h"
#include "runtime/files/keyed_file.h"
#include "runtime/threads/program.h"
#include "runtime/threads/thread_hooks.h"
#include "runtime/windows/window.h"
#include "runtime/windows/window_impl.h"
#include "tests/support/test_frame.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using data::ADR;
using namespace defs::BROWSEBYNAME_BROWSEWINDOW_EQUATES;

bool useFile(benchmark::State& state)
{
    return bench_support::useFile(state, state.range(0), "browse_bench");
}

// The end of one event's handling: the procedure thread stops running.
void endHandling()
{
    rt::scheduler::threadStopped();
}

// The browse window as BROWSEBYNAME has it: its queue bound to the list,
// the page engine over both.
struct Browse {
    browse::BrowseQueue queue;
    rt::Window window{defs::BROWSEBYNAME_BROWSEWINDOW, {{LIST, &queue}}};
    browse::PageEngine page{window, queue, {LIST, CHANGE, DELETE}};
};

std::unique_ptr<Browse> browseWindow; // open while the benchmarks run

// The frame with the browse, shown or hidden. Shown, each redisplay paints
// what changed at once, inside the handling; hidden, nothing is painted and
// what is left is the page engine's own work and its reads.
void showFrame(bool shown)
{
    QWidget* frame = browseWindow->window.impl().top->window();
    if (frame->isVisible() == shown)
        return;
    shown ? frame->show() : frame->hide();
    // Laid out and exposed again before the first timed step.
    QApplication::processEvents();
}

// The browse on the file of the benchmark's size, on its first page; the
// second argument says whether the frame is shown.
browse::PageEngine* startBrowse(benchmark::State& state)
{
    if (!browseWindow || !useFile(state))
        return nullptr;
    showFrame(state.range(1) != 0);
    browseWindow->page.reload();
    endHandling();
    if (browseWindow->page.thumb() != 50) {
        state.SkipWithError("the file does not fill a page");
        return nullptr;
    }
    state.counters["page"] = browseWindow->window.getInt(LIST, rt::Property::VisibleRows);
    return &browseWindow->page;
}

// Back to the first page, untimed, when an operation has reached the end.
void restartAtEnd(benchmark::State& state, browse::PageEngine& page)
{
    if (page.thumb() != 100)
        return;
    state.PauseTiming();
    page.toFirst();
    endHandling();
    state.ResumeTiming();
}

// One operation per iteration, each a handling of its own; from the
// first page again whenever it has reached the end, where that can happen.
void eachHandling(benchmark::State& state, void (browse::PageEngine::*operation)())
{
    browse::PageEngine* page = startBrowse(state);
    if (!page)
        return;
    for (auto _ : state) {
        (page->*operation)();
        endHandling();
        restartAtEnd(state, *page);
    }
}

void pageDown(benchmark::State& state)
{
    eachHandling(state, &browse::PageEngine::pageDown);
}

// With the last row selected, so that every step leaves the page.
void rowDownPastThePage(benchmark::State& state)
{
    browse::PageEngine* page = startBrowse(state);
    if (!page)
        return;
    Browse& browse = *browseWindow;
    browse.window.select(LIST, browse.queue.records());
    for (auto _ : state) {
        page->rowDown();
        endHandling();
        if (page->thumb() == 100) {
            restartAtEnd(state, *page);
            browse.window.select(LIST, browse.queue.records());
        }
    }
}

// From the first page each time (the restart, untimed), as after opening.
void toLast(benchmark::State& state)
{
    eachHandling(state, &browse::PageEngine::toLast);
}

// A name typed on the list: its first letter, as the locator has it, or
// a whole name, as after a change.
void locate(benchmark::State& state)
{
    browse::PageEngine* page = startBrowse(state);
    if (!page)
        return;
    const std::vector<std::string> keys = bench_support::someKeys(state.range(0));
    size_t at = 0;
    for (auto _ : state) {
        ADR->NAME = keys[at++ % keys.size()];
        page->locate();
        page->selection();
        endHandling();
    }
}

// For comparison: 20 single-row indexed reads in one read transaction,
// straight through SQLite on a connection of its own, each from the name
// the one before read.
void bareSqlitePage(benchmark::State& state)
{
    if (!useFile(state))
        return;
    sqlite3* db = nullptr;
    sqlite3_open_v2(rt::fileName(ADR).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    rt::files::registerKeyCollation(db);
    sqlite3_stmt* next = nullptr;
    const std::string sql = rt::files::keyReadSql(ADR.KEY_NAME).nextBeyond;
    sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &next, nullptr);
    std::string name;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int row = 0; row < 20; ++row) {
            sqlite3_bind_text(next, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(next) == SQLITE_ROW) {
                name = reinterpret_cast<const char*>(sqlite3_column_text(next, 1));
                for (int column = 2; column <= 5; ++column)
                    benchmark::DoNotOptimize(sqlite3_column_text(next, column));
            } else {
                name.clear(); // from the start again
            }
            sqlite3_reset(next);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(next);
    sqlite3_close_v2(db);
}

// The heap a browse session takes beyond what it found: the browse window
// opened on the file, then its first page, pages down, to last and locates,
// the highest use after any of them. SQLite's part (its page cache, which
// stays with the connection) is counted on its own.
void sessionMemory(benchmark::State& state)
{
    if (browseWindow)
        showFrame(true);
    browseWindow.reset(); // the session opens a browse of its own
    if (!useFile(state))
        return;
    const std::vector<std::string> keys = bench_support::someKeys(state.range(0));
    for (auto _ : state) {
        const auto heap = [] { return static_cast<double>(mallinfo2().uordblks); };
        const double sqliteBefore = static_cast<double>(sqlite3_memory_used());
        const double before = heap();
        double highest = before;
        double sqliteHighest = sqliteBefore;
        int pageRows = 0;
        const auto note = [&] {
            endHandling();
            highest = std::max(highest, heap());
            sqliteHighest = std::max(sqliteHighest, static_cast<double>(sqlite3_memory_used()));
        };
        {
            Browse session;
            session.window.open();
            session.page.reload();
            pageRows = session.window.getInt(LIST, rt::Property::VisibleRows);
            note();
            for (int step = 0; step < 200; ++step) {
                session.page.pageDown();
                note();
            }
            session.page.toLast();
            note();
            for (const std::string& key : keys) {
                ADR->NAME = key;
                session.page.locate();
                session.page.selection();
                note();
            }
            session.window.close();
        }
        const double sqliteGrowth = sqliteHighest - sqliteBefore;
        state.counters["page"] = pageRows;
        state.counters["browse_KiB"] = (highest - before - sqliteGrowth) / 1024;
        state.counters["sqlite_KiB"] = sqliteGrowth / 1024;
    }
}

constexpr long SMALL = 1000;
constexpr long LARGE = 1000000;

BENCHMARK(bareSqlitePage)->Arg(SMALL)->Arg(LARGE);
// Each on either file, painted (as the user has it) and unpainted.
void sizesAndPainting(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"records", "painted"});
    for (long painted : {1, 0})
        for (long records : {SMALL, LARGE})
            benchmark->Args({records, painted});
}

BENCHMARK(pageDown)->Apply(sizesAndPainting);
BENCHMARK(rowDownPastThePage)->Apply(sizesAndPainting);
BENCHMARK(toLast)->Apply(sizesAndPainting);
BENCHMARK(locate)->Apply(sizesAndPainting);
BENCHMARK(sessionMemory)->Arg(SMALL)->Arg(LARGE)->Iterations(1);

// A plain frame to hold the browse.
const rt::WindowDefinition FRAME = testing_support::frameDefinition();

// The benchmarks on one procedure thread, inside an open frame; the file
// and the windows are closed before it ends.
rt::Task<> runBenchmarks()
{
    rt::Window frame(FRAME);
    frame.open();
    browseWindow = std::make_unique<Browse>();
    browseWindow->window.open();
    // The opened event: the window is laid out and its list knows its rows.
    co_await browseWindow->window.accept();
    benchmark::RunSpecifiedBenchmarks();
    browseWindow.reset();
    bench_support::closeAndRemoveFiles();
    frame.close();
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int code = rt::run(runBenchmarks);
    benchmark::Shutdown();
    return code;
}
