// Opening, repairing and closing a keyed file.

#include "runtime/files/server/server_files.h"
#include "runtime/files/damage_marks.h"
#include "runtime/files/file_checks.h"
#include "runtime/files/file_layout.h"
#include "runtime/files/key_collation.h"
#include "runtime/files/open_files.h"
#include "runtime/files/shared_reads.h"


namespace rt {

using namespace files;

namespace {

enum class KeyCheck { None, Counted, Thorough };

// Checks made in one read transaction, so that they see one state of the
// file; nothing in them writes.
int checkFile(Db& db, const FileDeclaration& file, KeyCheck keys)
{
    sqlite3* handle = db.get();
    if (db.exec("BEGIN") != SQLITE_OK) {
        setDriverError(handle);
        return error::DRIVER_ERROR;
    }
    int code = checkLayout(handle, file);
    if (code == 0 && keys == KeyCheck::Counted)
        code = checkKeys(handle, file);
    else if (code == 0 && keys == KeyCheck::Thorough)
        code = checkKeysThoroughly(handle, file);
    db.exec("ROLLBACK");
    return code;
}

// A table made when the key order had another name is made anew; its
// indexes go with the old one and are made again after it.
int remakeEarlierTable(sqlite3* db, const FileDeclaration& file)
{
    Statement find;
    if (const int rc = find.prepare(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1");
        rc != SQLITE_OK)
        return rc;
    find.bind(1, file.name);
    const int rc = find.step();
    if (rc != SQLITE_ROW)
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    const bool earlier = earlierKeyCollation(find.text(0), file).has_value();
    find.reset();
    return earlier ? sqlite3_exec(db, remakeTableSql(file).c_str(), nullptr, nullptr, nullptr) : SQLITE_OK;
}

} // namespace

void openFile(const FileDeclaration& file, int accessValue)
{
    if (server::serves(file))
        return server::openFile(file);
    if (findOpen(file)) {
        setError(error::ALREADY_OPEN);
        return;
    }
    Db db;
    if (connect(file, (accessValue & 0x0F) == 0, db) != 0)
        return;
    // Counting the key entries is cheap and finds most damage; a file that
    // a read or write has found damaged is checked entry by entry.
    const bool damaged = markedDamaged(db.get());
    if (checkFile(db, file, damaged ? KeyCheck::Thorough : KeyCheck::Counted) != 0 ||
        useRollbackJournal(db.get()) != 0 || useLargerCache(db.get()) != 0)
        return;
    if (damaged)
        clearDamageMark(db.get());
    if (registerOpen(file, std::move(db)) != SQLITE_OK)
        return;
    setError(error::NONE);
}

void buildKeys(const FileDeclaration& file)
{
    if (server::serves(file))
        return server::buildKeys(file);
    Db own;
    sqlite3* db = nullptr;
    if (OpenFile* open = findOpen(file)) {
        endSharedRead(*open);
        db = open->db.get();
    } else {
        if (connect(file, false, own) != 0)
            return;
        // Keys made in an earlier order are what a rebuild is for.
        const int layout = checkFile(own, file, KeyCheck::None);
        if ((layout != 0 && layout != error::INVALID_KEY_FILE) || useRollbackJournal(own.get()) != 0)
            return;
        db = own.get();
    }
    const int code = inWriteTransaction(db, [&] {
        if (const int rc = remakeEarlierTable(db, file); rc != SQLITE_OK)
            return rc;
        for (const auto& key : file.keys) {
            // A key whose index is missing or was made otherwise is made anew.
            const std::string sql = "SELECT sql FROM sqlite_schema WHERE type = 'index' AND name = ?1";
            Statement find;
            if (const int rc = find.prepare(db, sql); rc != SQLITE_OK)
                return rc;
            find.bind(1, storedIndexName(key));
            const int rc = find.step();
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                return rc;
            const bool asDeclared = rc == SQLITE_ROW && find.text(0) == createIndexSql(key);
            find.reset();
            const std::string rebuild = asDeclared ? "REINDEX " + indexName(key)
                                                   : "DROP INDEX IF EXISTS " + indexName(key) + "; " +
                                                         createIndexSql(key);
            if (const int done = sqlite3_exec(db, rebuild.c_str(), nullptr, nullptr, nullptr); done != SQLITE_OK)
                return done;
        }
        return SQLITE_OK;
    });
    if (code == 0) {
        clearDamageMark(db);
        setError(error::NONE);
    }
}

void closeFile(const FileDeclaration& file)
{
    if (server::serves(file))
        return server::closeFile(file);
    OpenFile* open = findOpen(file);
    if (!open) {
        setError(error::FILE_NOT_OPEN);
        return;
    }
    endSharedRead(*open);
    // An unfinished transaction is rolled back as the connection closes.
    unregisterOpen(file);
    setError(error::NONE);
}

std::string fileName(const FileDeclaration& file)
{
    // Leaves the error state alone: callers name the file in the report of
    // the operation that failed.
    const std::string name = diskName(file);
    return server::isServerLocation(name) ? server::shownLocation(name) : name;
}

long recordCount(const FileDeclaration& file)
{
    if (server::serves(file))
        return server::recordCount(file);
    OpenFile* open = findOpen(file);
    if (!open) {
        setError(error::FILE_NOT_OPEN);
        return 0;
    }
    enterRead(*open);
    ResetAtEnd reset(open->count);
    if (open->count.step() != SQLITE_ROW) {
        setDriverError(open->db.get());
        return 0;
    }
    setError(error::NONE);
    return static_cast<long>(open->count.integer(0));
}

int compareByKey(const KeyDeclaration& key, std::string_view a, std::string_view b)
{
    return key.ignoreCase ? compareKeyText(a, b) : a.compare(b);
}

std::string keySortBytes(const KeyDeclaration& key, std::string_view value)
{
    return key.ignoreCase ? keyShortSortText(value) : std::string(value);
}

void setBusyTimeout(int milliseconds)
{
    setBusyTimeoutForAll(milliseconds);
}

} // namespace rt
