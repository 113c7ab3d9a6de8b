#include "runtime/files/shared_reads.h"
#include "runtime/files/blocking_calls.h"
#include "runtime/threads/thread_hooks.h"

#include <QCoreApplication>
#include <QTimer>

#include <ctime>

namespace rt::files {

namespace {
std::chrono::milliseconds longestSharedRead(50);

// The time, as cheaply as the system tells it to within a tick: every read
// asks. Read this way at both ends, an age may be a tick off either way.
struct RoughClock {
    std::chrono::nanoseconds tick{0};
    RoughClock()
    {
#ifdef CLOCK_MONOTONIC_COARSE
        timespec resolution{};
        if (clock_getres(CLOCK_MONOTONIC_COARSE, &resolution) == 0)
            tick = std::chrono::seconds(resolution.tv_sec) + std::chrono::nanoseconds(resolution.tv_nsec);
#endif
    }
    std::chrono::steady_clock::time_point now() const
    {
#ifdef CLOCK_MONOTONIC_COARSE
        timespec now{};
        if (tick.count() > 0 && clock_gettime(CLOCK_MONOTONIC_COARSE, &now) == 0)
            return std::chrono::steady_clock::time_point(
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec)));
#endif
        return std::chrono::steady_clock::now();
    }
};
const RoughClock roughClock;

// Ends the shared reads once they are 50 ms old, should the program wait
// for events before a read does it. Only where there is an event loop.
void endInTime()
{
    if (!QCoreApplication::instance())
        return;
    static QTimer* const timer = [] {
        // Never destroyed: it may fire as static objects go at exit.
        auto* made = new QTimer;
        made->setSingleShot(true);
        QObject::connect(made, &QTimer::timeout, [] { endSharedReads(); });
        return made;
    }();
    timer->start(longestSharedRead);
}

bool openSharedRead(OpenFile& open)
{
    // Registered here rather than at start-up: a program that never reads
    // has nothing to end.
    scheduler::whenThreadStops(endSharedReads);
    ResetAtEnd reset(open.beginRead);
    if (open.beginRead.step() != SQLITE_DONE)
        return false; // the read then goes on in a transaction of its own
    open.sharedRead = true;
    open.sharedReadSince = roughClock.now();
    endInTime();
    return true;
}
} // namespace

bool enterRead(OpenFile& open)
{
    if (open.sharedRead) {
        // A tick short of the longest, so that it never lasts longer.
        if (roughClock.now() - open.sharedReadSince < longestSharedRead - roughClock.tick)
            return true;
        endSharedRead(open); // others may write before the next one begins
    }
    if (sqlite3_get_autocommit(open.db.get()) == 0)
        return true;
    return openSharedRead(open);
}

void dropCursor(OpenFile& open)
{
    if (open.cursor.statement)
        open.cursor.statement->reset();
    open.cursor = {};
}

void endSharedRead(OpenFile& open)
{
    dropCursor(open); // a stepping query would keep the file locked
    if (!open.sharedRead)
        return;
    open.sharedRead = false;
    // Nothing was written in it; a commit that fails leaves it rolled back.
    ResetAtEnd reset(open.endRead);
    if (open.endRead.step() != SQLITE_DONE && sqlite3_get_autocommit(open.db.get()) == 0)
        open.db.exec("ROLLBACK");
}

void endSharedReads()
{
    for (OpenFile* open : openFileList())
        endSharedRead(*open);
}

void setLongestSharedRead(std::chrono::milliseconds longest)
{
    longestSharedRead = longest;
}

} // namespace rt::files

namespace rt {

void beforeBlockingCall()
{
    files::endSharedReads();
}

} // namespace rt
