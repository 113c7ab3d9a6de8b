#include "runtime/files/shared_reads.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/thread_hooks.h"

namespace rt::files {

namespace {
constexpr auto LONGEST_SHARED_READ = std::chrono::milliseconds(50);

bool openSharedRead(OpenFile& open)
{
    // Registered here rather than at start-up: a program that never reads
    // in a procedure thread has nothing to end.
    scheduler::whenThreadStops(endSharedReads);
    ResetAtEnd reset(open.beginRead);
    if (open.beginRead.step() != SQLITE_DONE)
        return false; // the read then goes on in a transaction of its own
    open.sharedRead = true;
    open.sharedReadSince = std::chrono::steady_clock::now();
    return true;
}
} // namespace

bool enterRead(OpenFile& open)
{
    if (open.sharedRead) {
        if (std::chrono::steady_clock::now() - open.sharedReadSince < LONGEST_SHARED_READ)
            return true;
        endSharedRead(open); // others may write before the next one begins
    }
    if (sqlite3_get_autocommit(open.db.get()) == 0)
        return true;
    return scheduler::currentThread() != 0 && openSharedRead(open);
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

} // namespace rt::files
