// Transactions on a file. The connection is shared by every procedure
// thread, and so is its transaction; a transaction never stays open across
// a wait, so no other thread meets it half done.

#include "runtime/files/server/server_files.h"
#include "runtime/files/record_access.h"
#include "runtime/files/shared_reads.h"

namespace rt {

using namespace files;

namespace {

void run(const FileDeclaration& file, const char* sql, bool needsActive)
{
    OpenFile* open = findOpen(file);
    if (!open) {
        setError(error::FILE_NOT_OPEN);
        return;
    }
    sqlite3* db = open->db.get();
    if (!needsActive)
        endSharedReads(); // the reads before it are no transaction of the caller's, nor hold it up
    const bool active = sqlite3_get_autocommit(db) == 0 && !open->sharedRead;
    if (active != needsActive) {
        setError(error::TRANSACTION);
        return;
    }
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        setDriverError(db);
        return;
    }
    setError(error::NONE);
}

} // namespace

void beginTransaction(const FileDeclaration& file)
{
    if (server::serves(file))
        return server::beginTransaction(file);
    // Takes the write lock at once: a transaction that re-reads, compares
    // and rewrites must not find another workstation writing in between.
    run(file, "BEGIN IMMEDIATE", false);
}

void commitTransaction(const FileDeclaration& file)
{
    if (server::serves(file))
        return server::commitTransaction(file);
    run(file, "COMMIT", true);
    // A commit that fails (another workstation still reading past the busy
    // timeout) would leave the transaction open and the file locked; it is
    // rolled back, and the failure stays what the caller sees.
    OpenFile* open = findOpen(file);
    if (errorCode() != error::NONE && open && !open->sharedRead && sqlite3_get_autocommit(open->db.get()) == 0) {
        const ErrorState failed = errorState();
        sqlite3_exec(open->db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        restoreErrorState(failed);
    }
}

void rollbackTransaction(const FileDeclaration& file)
{
    if (server::serves(file))
        return server::rollbackTransaction(file);
    run(file, "ROLLBACK", true);
}

} // namespace rt
