// Opening, creating, repairing and closing a keyed file.

#include "runtime/files/damage_marks.h"
#include "runtime/files/file_checks.h"
#include "runtime/files/file_layout.h"
#include "runtime/files/key_collation.h"
#include "runtime/files/open_files.h"
#include "runtime/files/shared_reads.h"

#include <chrono>
#include <filesystem>

namespace rt {

using namespace files;

namespace {

// Runs statements inside a write transaction of their own unless one is
// already active; 0 or the SQLite failure's code 90.
template <class Work>
int inWriteTransaction(sqlite3* db, Work work)
{
    const bool own = sqlite3_get_autocommit(db) != 0;
    if (own && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        setDriverError(db);
        return error::DRIVER_ERROR;
    }
    int rc = work();
    if (rc == SQLITE_OK && own)
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return 0;
    setDriverError(db); // before the roll-back, which would replace SQLite's message
    if (own && sqlite3_get_autocommit(db) == 0)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return error::DRIVER_ERROR;
}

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

int createSchema(sqlite3* db, const FileDeclaration& file)
{
    std::string sql = "PRAGMA application_id = " + std::to_string(APPLICATION_ID) +
                      "; PRAGMA user_version = " + std::to_string(LAYOUT_VERSION) + "; " +
                      createTableSql(file) + ";";
    for (const auto& key : file.keys)
        sql += " " + createIndexSql(key) + ";";
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// The file is made under a name of its own and then linked into place, so
// that another workstation never meets a half-made file, and a file that
// exists meanwhile is not replaced.
int createAside(const FileDeclaration& file, const std::string& aside)
{
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(aside.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(handle);
    if (rc != SQLITE_OK) {
        setDriverError(handle);
        return error::DRIVER_ERROR;
    }
    registerKeyCollation(handle);
    sqlite3_extended_result_codes(handle, 1);
    if (const int code = useRollbackJournal(handle); code != 0)
        return code;
    return inWriteTransaction(handle, [&] { return createSchema(handle, file); });
}

int linkIntoPlace(const std::string& aside, const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code failure;
    fs::create_hard_link(aside, path, failure);
    if (failure && !fs::exists(path)) {
        // A file system without hard links: a rename, which replaces nothing
        // that exists here now.
        failure.clear();
        fs::rename(aside, path, failure);
    }
    std::error_code ignored;
    fs::remove(aside, ignored);
    if (!failure)
        return 0;
    if (fs::exists(path)) {
        setError(error::ACCESS_DENIED);
        return error::ACCESS_DENIED;
    }
    setDriverError(failure.value(), failure.message());
    return error::DRIVER_ERROR;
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

void createFile(const FileDeclaration& file)
{
    const std::string path = diskName(file);
    std::error_code failure;
    if (std::filesystem::exists(path, failure)) {
        setError(error::ACCESS_DENIED);
        return;
    }
    for (const auto& key : file.keys) {
        if (keyField(key) < 0) {
            setError(error::INVALID_FILE);
            return;
        }
    }
    const std::string aside =
        path + "-new-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    const int code = createAside(file, aside);
    if (code != 0) {
        std::error_code ignored;
        std::filesystem::remove(aside, ignored);
        std::filesystem::remove(aside + "-journal", ignored);
        return;
    }
    if (linkIntoPlace(aside, path) == 0) {
        clearDamageMark(path); // of a file that was here before
        setError(error::NONE);
    }
}

void buildKeys(const FileDeclaration& file)
{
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
    return diskName(file);
}

long recordCount(const FileDeclaration& file)
{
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

void setBusyTimeout(int milliseconds)
{
    setBusyTimeoutForAll(milliseconds);
}

} // namespace rt
