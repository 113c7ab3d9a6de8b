/*
 * Keeps one connection per open file in a map keyed by the declaration's address, with its
 * statements prepared before the file is entered, so a file that findOpen returns has them all
 * ready. Each successful open takes a new generation number. threadState compares that number with
 * the one in the calling thread's own state, and so drops a key sequence or current record left
 * from an earlier open. One timeout, shared by all connections, limits the wait for a lock.
 */
#include "runtime/files/open_files.h"
#include "runtime/threads/threads.h"

#include <chrono>
#include <memory>
#include <thread>
#include <unordered_map>

namespace rt::files {

namespace {
std::unordered_map<const FileDeclaration*, std::unique_ptr<OpenFile>>& openFiles()
{
    static std::unordered_map<const FileDeclaration*, std::unique_ptr<OpenFile>> files;
    return files;
}

// Raised before it is used, so the first open gets 1 and a fresh ThreadFileState, whose generation
// is 0, matches no open file.
std::uint64_t lastGeneration = 0;
int timeoutMilliseconds = 3000;

PerThread<std::unordered_map<const FileDeclaration*, ThreadFileState>> threadStates;

int prepareAll(const FileDeclaration& file, OpenFile& open)
{
    sqlite3* db = open.db.get();
    const RecordSql records = recordSql(file);
    const std::string onTable = countTableSql(file);
    for (auto [statement, sql] : {std::pair{&open.byId, &records.byId}, {&open.insert, &records.insert},
                                  {&open.update, &records.update}, {&open.remove, &records.remove},
                                  {&open.count, &records.count}, {&open.countOnTable, &onTable}}) {
        if (const int rc = statement->prepare(db, *sql, true); rc != SQLITE_OK)
            return rc;
    }
    if (const int rc = open.beginRead.prepare(db, "BEGIN", true); rc != SQLITE_OK)
        return rc;
    if (const int rc = open.endRead.prepare(db, "COMMIT", true); rc != SQLITE_OK)
        return rc;
    // Sized to the declaration's keys first, so that a key's index there also finds its statements
    // here.
    open.keys.resize(file.keys.size());
    for (size_t index = 0; index < file.keys.size(); ++index) {
        if (const int rc = prepareKeyReads(db, keyReadSql(file.keys[index]), open.keys[index]); rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}
} // namespace

int prepareKeyReads(sqlite3* db, const KeyReadSql& reads, KeyStatements& key)
{
    for (auto [statement, sql] :
         {std::pair{&key.first, &reads.first}, {&key.last, &reads.last}, {&key.nextTie, &reads.nextTie},
          {&key.nextBeyond, &reads.nextBeyond}, {&key.previousTie, &reads.previousTie},
          {&key.previousBeyond, &reads.previousBeyond}}) {
        if (const int rc = statement->prepare(db, *sql, true); rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

OpenFile* findOpen(const FileDeclaration& file)
{
    auto found = openFiles().find(&file);
    return found == openFiles().end() ? nullptr : found->second.get();
}

int registerOpen(const FileDeclaration& file, Db db)
{
    auto open = std::make_unique<OpenFile>();
    open->db = std::move(db);
    if (const int rc = prepareAll(file, *open); rc != SQLITE_OK) {
        // Read from the connection while it still exists: open owns it and is destroyed on return.
        setDriverError(open->db.get());
        return rc;
    }
    open->generation = ++lastGeneration;
    openFiles()[&file] = std::move(open);
    return SQLITE_OK;
}

void unregisterOpen(const FileDeclaration& file)
{
    openFiles().erase(&file);
}

std::vector<OpenFile*> openFileList()
{
    std::vector<OpenFile*> list;
    for (auto& [file, open] : openFiles())
        list.push_back(open.get());
    return list;
}

ThreadFileState& threadState(const FileDeclaration& file, const OpenFile& open)
{
    ThreadFileState& state = (*threadStates)[&file];
    // After a close and reopen, a state of generation 1 meets an open file of generation 2 and
    // starts empty, with no sequence set and no current record.
    if (state.generation != open.generation) {
        state = ThreadFileState{};
        state.generation = open.generation;
    }
    return state;
}

int busyTimeout()
{
    return timeoutMilliseconds;
}

namespace {
// Tries the lock again every millisecond: another workstation's long import
// lets others in only for a moment between two of its transactions, which
// SQLite's own waits (up to 100 ms apart) would mostly sleep through.
int waitForLock(void*, int tries)
{
    using Clock = std::chrono::steady_clock;
    // One wait at a time: every connection is used from this thread.
    static Clock::time_point waitingSince;
    if (tries == 0)
        waitingSince = Clock::now();
    // Returning 0 makes SQLite stop trying and fail the call as busy. With a timeout of 0 that
    // happens at the first try, without any sleep.
    if (Clock::now() - waitingSince >= std::chrono::milliseconds(timeoutMilliseconds))
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}
} // namespace

int waitForLocks(sqlite3* db)
{
    // The handler reads the timeout at each try, so setBusyTimeoutForAll also reaches connections
    // already open.
    return sqlite3_busy_handler(db, waitForLock, nullptr);
}

void setBusyTimeoutForAll(int milliseconds)
{
    timeoutMilliseconds = milliseconds;
}

} // namespace rt::files
