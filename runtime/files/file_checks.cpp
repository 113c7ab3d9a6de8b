#include "runtime/files/file_checks.h"
#include "runtime/files/file_layout.h"
#include "runtime/files/key_collation.h"
#include "runtime/files/open_files.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace rt::files {

namespace {

constexpr size_t HEADER_SIZE = 100;
constexpr int CACHE_SIZE = -16384; // KiB: much of a large file's key and table stays in memory
constexpr size_t APPLICATION_ID_OFFSET = 68;
constexpr char MAGIC[] = "SQLite format 3"; // with its terminating zero, 16 bytes

// Our own reading of the file's header, before SQLite sees the file: an
// empty or short file, another format, or another program's SQLite file
// is refused without being opened. A file that cannot be read is left to
// SQLite, which reports why.
int checkHeader(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return 0;
    std::array<unsigned char, HEADER_SIZE> header{};
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    if (static_cast<size_t>(in.gcount()) < header.size() || std::memcmp(header.data(), MAGIC, sizeof MAGIC) != 0)
        return error::INVALID_FILE;
    const unsigned char* id = header.data() + APPLICATION_ID_OFFSET;
    const auto applicationId = static_cast<std::int32_t>(static_cast<std::uint32_t>(id[0]) << 24 |
                                                         static_cast<std::uint32_t>(id[1]) << 16 |
                                                         static_cast<std::uint32_t>(id[2]) << 8 | id[3]);
    return applicationId == APPLICATION_ID ? 0 : error::INVALID_FILE;
}

// What a failed read of the file means: a damaged or foreign file is not
// valid; anything else (locked, unreadable) is SQLite's own failure.
int readFailure(sqlite3* db, int rc)
{
    const int primary = rc & 0xFF;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT) {
        setError(error::INVALID_FILE);
        return error::INVALID_FILE;
    }
    setDriverError(db);
    return error::DRIVER_ERROR;
}

// Runs a query of one row and one column. 0, or the failure's code.
int queryOne(sqlite3* db, const std::string& sql, std::string_view parameter, std::string& value,
             bool& found)
{
    Statement statement;
    if (const int rc = statement.prepare(db, sql); rc != SQLITE_OK)
        return readFailure(db, rc);
    if (!parameter.empty())
        statement.bind(1, parameter);
    const int rc = statement.step();
    found = rc == SQLITE_ROW;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return readFailure(db, rc);
    value = found ? statement.text(0) : std::string();
    return 0;
}

int queryOne(sqlite3* db, const std::string& sql, std::string& value)
{
    bool found = false;
    return queryOne(db, sql, {}, value, found);
}

int invalid(int code)
{
    setError(code);
    return code;
}

// Whether this program may make files in the folder of a file: SQLite
// needs to, for the journal of every write.
bool folderWritable(const std::string& path)
{
#ifdef _WIN32
    // Access lists decide it there; the first write reports what they refuse.
    (void)path;
    return true;
#else
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
#endif
}

// SQLite opens a file that it may not write for reading only, without a
// word, and a folder that it may not write fails only the first write. An
// open for writing fails at once instead.
int refuseUnwritable(sqlite3* db, const std::string& path)
{
    if (sqlite3_db_readonly(db, "main") == 1) {
        setDriverError(SQLITE_READONLY, "the file cannot be written");
        return error::DRIVER_ERROR;
    }
    if (!folderWritable(path)) {
        setDriverError(SQLITE_READONLY_DIRECTORY, "the file cannot be written: its folder is read-only");
        return error::DRIVER_ERROR;
    }
    return 0;
}

// The entries of one b-tree, summed so that the same entries give the
// same sum in any order.
struct EntrySum {
    std::uint64_t count = 0;
    std::uint64_t sum = 0;

    void add(std::int64_t id, std::string_view value)
    {
        // splitmix64's finish over the value's hash and the id
        std::uint64_t x = std::hash<std::string_view>{}(value) ^ (static_cast<std::uint64_t>(id) * 0x9E3779B97F4A7C15u);
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
        sum += x ^ (x >> 31);
        ++count;
    }
    bool operator==(const EntrySum&) const = default;
};

// Reads every (id, key value) row of a query. Where reading finds the
// b-tree damaged, or `each` refuses a row, the result is `damaged`.
template <class Each>
int eachEntry(sqlite3* db, const std::string& sql, int damaged, Each each)
{
    Statement statement;
    if (const int rc = statement.prepare(db, sql); rc != SQLITE_OK)
        return readFailure(db, rc);
    int rc = SQLITE_ROW;
    while ((rc = statement.step()) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 1));
        const std::string_view value(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement.get(), 1)));
        if (!each(statement.integer(0), value))
            return invalid(damaged);
    }
    if (rc == SQLITE_DONE)
        return 0;
    return (rc & 0xFF) == SQLITE_CORRUPT ? invalid(damaged) : readFailure(db, rc);
}

} // namespace

int connect(const FileDeclaration& file, bool readOnly, Db& db)
{
    const std::string path = diskName(file);
    std::error_code failure;
    const auto status = std::filesystem::status(path, failure);
    if (status.type() == std::filesystem::file_type::not_found)
        return invalid(error::FILE_NOT_FOUND);
    if (status.type() == std::filesystem::file_type::directory)
        return invalid(error::INVALID_FILE);
    if (const int code = checkHeader(path); code != 0)
        return invalid(code);

    sqlite3* handle = nullptr;
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    const int rc = sqlite3_open_v2(path.c_str(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    db = Db(handle);
    if (rc != SQLITE_OK) {
        if (handle)
            setDriverError(handle);
        else
            setDriverError(rc, sqlite3_errstr(rc));
        db.close();
        return error::DRIVER_ERROR;
    }
    if (!readOnly) {
        if (const int code = refuseUnwritable(handle, path); code != 0) {
            db.close();
            return code;
        }
    }
    sqlite3_extended_result_codes(handle, 1);
    if (registerKeyCollation(handle) != SQLITE_OK || waitForLocks(handle) != SQLITE_OK) {
        setDriverError(handle);
        db.close();
        return error::DRIVER_ERROR;
    }
    return 0;
}

int checkLayout(sqlite3* db, const FileDeclaration& file)
{
    std::string value;
    if (const int code = queryOne(db, "PRAGMA application_id", value); code != 0)
        return code;
    if (value != std::to_string(APPLICATION_ID))
        return invalid(error::INVALID_FILE);
    if (const int code = queryOne(db, "PRAGMA user_version", value); code != 0)
        return code;
    if (value != std::to_string(LAYOUT_VERSION))
        return invalid(error::INVALID_FILE);
    for (const auto& key : file.keys) {
        if (keyField(key) < 0)
            return invalid(error::INVALID_FILE);
    }
    bool found = false;
    if (const int code = queryOne(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1",
                                  file.name, value, found);
        code != 0)
        return code;
    if (found && value == createTableSql(file))
        return 0;
    // Ours, but made when the key order had another name: its keys are not
    // in today's order, and a rebuild puts them so.
    if (found && earlierKeyCollation(value, file))
        return invalid(error::INVALID_KEY_FILE);
    return invalid(error::INVALID_FILE);
}

int checkKeys(sqlite3* db, const FileDeclaration& file)
{
    std::string records;
    if (const int code = queryOne(db, countTableSql(file), records); code != 0)
        return code;
    for (const auto& key : file.keys) {
        std::string sql;
        bool found = false;
        if (const int code = queryOne(db, "SELECT sql FROM sqlite_schema WHERE type = 'index' AND name = ?1",
                                      storedIndexName(key), sql, found);
            code != 0)
            return code;
        if (!found || sql != createIndexSql(key))
            return invalid(error::INVALID_KEY_FILE);
        std::string entries;
        if (const int code = queryOne(db, countKeySql(key), entries); code != 0)
            return code;
        if (entries != records)
            return invalid(error::INVALID_KEY_FILE);
    }
    return 0;
}

int checkKeysThoroughly(sqlite3* db, const FileDeclaration& file)
{
    if (const int code = checkKeys(db, file); code != 0)
        return code;
    for (const auto& key : file.keys) {
        EntrySum records;
        if (const int code = eachEntry(db, recordEntriesSql(key), error::INVALID_FILE,
                                       [&](std::int64_t id, std::string_view value) {
                                           records.add(id, value);
                                           return true;
                                       });
            code != 0)
            return code;
        EntrySum entries;
        std::string previous;
        std::int64_t previousId = 0;
        if (const int code = eachEntry(db, keyEntriesSql(key), error::INVALID_KEY_FILE,
                                       [&](std::int64_t id, std::string_view value) {
                                           if (entries.count > 0) {
                                               const int order = compareByKey(key, previous, value);
                                               if (order > 0 || (order == 0 && previousId >= id))
                                                   return false; // out of key order
                                           }
                                           previous.assign(value);
                                           previousId = id;
                                           entries.add(id, value);
                                           return true;
                                       });
            code != 0)
            return code;
        if (!(entries == records))
            return invalid(error::INVALID_KEY_FILE);
    }
    return 0;
}

int useLargerCache(sqlite3* db)
{
    std::string ignored;
    return queryOne(db, "PRAGMA cache_size = " + std::to_string(CACHE_SIZE), ignored);
}

int useRollbackJournal(sqlite3* db)
{
    std::string mode;
    if (const int code = queryOne(db, "PRAGMA journal_mode = DELETE", mode); code != 0)
        return code;
    if (mode != "delete") {
        setDriverError(SQLITE_ERROR, "journal mode is " + mode + ", not delete");
        return error::DRIVER_ERROR;
    }
    return 0;
}

} // namespace rt::files
