// Creating a keyed file. The file is made under a name of its own beside
// it and then linked into place, so that another workstation never meets a
// half-made file, and a file that exists meanwhile is not replaced. What a
// kill in the middle of that leaves behind is removed by the next create.

#include "runtime/files/server/server_files.h"
#include "runtime/files/damage_marks.h"
#include "runtime/files/file_checks.h"
#include "runtime/files/file_layout.h"
#include "runtime/files/key_collation.h"
#include "runtime/files/open_files.h"
#include "runtime/output/naming.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

namespace rt {

using namespace files;

namespace {

namespace fs = std::filesystem;

const std::string ASIDE = "-new-";
const std::string JOURNAL = "-journal";
// A file being made is written to within moments; one left alone this
// long, and locked by nobody, was left by a create that never finished.
constexpr auto STALE_AFTER = std::chrono::seconds(2);
// How often a create makes its file anew after another took it for a leftover.
constexpr int ATTEMPTS = 3;

int createSchema(sqlite3* db, const FileDeclaration& file)
{
    std::string sql = "PRAGMA application_id = " + std::to_string(APPLICATION_ID) +
                      "; PRAGMA user_version = " + std::to_string(LAYOUT_VERSION) + "; " +
                      createTableSql(file) + ";";
    for (const auto& key : file.keys)
        sql += " " + createIndexSql(key) + ";";
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// Makes the file under the name aside. The connection stays open, in a
// read transaction, until the file is in place: its lock shows another
// workstation's create that the file is still being made. Before that lock,
// and between the write and it, a create on a machine slow enough to make
// the file look left alone may have removed it; the caller sees it gone.
int createAside(const FileDeclaration& file, const std::string& aside, Db& db)
{
    // SQLite would make the file readable by all and writable by its owner
    // only, whatever the umask says; made empty here first, it is made as
    // the umask says, as any file the user makes, and SQLite gives its
    // journal the file's permissions.
    std::ofstream(aside, std::ios::binary);
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(aside.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db = Db(handle);
    if (rc != SQLITE_OK) {
        setDriverError(handle);
        return error::DRIVER_ERROR;
    }
    // Another create looking at our file holds its lock a moment only.
    waitForLocks(handle);
    registerKeyCollation(handle);
    sqlite3_extended_result_codes(handle, 1);
    if (const int code = useRollbackJournal(handle); code != 0)
        return code;
    if (const int code = inWriteTransaction(handle, [&] { return createSchema(handle, file); }); code != 0)
        return code;
    if (db.exec("BEGIN; SELECT count(*) FROM sqlite_schema") != SQLITE_OK) {
        setDriverError(handle);
        return error::DRIVER_ERROR;
    }
    return 0;
}

// Never over a file that another workstation has put there meanwhile.
int linkIntoPlace(const std::string& aside, const std::string& path)
{
    std::error_code failure;
    const Named named = nameUnlessTaken(aside, path, failure);
    std::error_code ignored;
    fs::remove(aside, ignored); // a hard link's other name
    switch (named) {
    case Named::Linked:
    case Named::Renamed:
        return 0;
    case Named::Taken:
        setError(error::ACCESS_DENIED);
        return error::ACCESS_DENIED;
    case Named::Failed:
        break;
    }
    setDriverError(failure.value(), failure.message());
    return error::DRIVER_ERROR;
}

// Removes the file made aside and its journal unless a connection of
// another create holds a lock on it. The removal is made while we hold the
// lock, so that a create which locks its file only afterwards finds it gone.
void removeUnlessInUse(const fs::path& file, const fs::path& journal)
{
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(handle);
        return; // gone meanwhile
    }
    const Db db(handle);
    sqlite3_busy_timeout(handle, 0);
    const int rc = sqlite3_exec(handle, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) & 0xFF;
    if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
        std::error_code ignored;
        fs::remove(journal, ignored);
        fs::remove(file, ignored);
    }
    sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool leftAlone(const fs::path& file)
{
    std::error_code failure;
    const auto written = fs::last_write_time(file, failure);
    return !failure && fs::file_time_type::clock::now() - written > STALE_AFTER;
}

// The files that creates of this file killed part-way left beside it: the
// file made aside, "<name>-new-<digits>", and its journal.
void removeLeftovers(const std::string& path)
{
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = target.filename().string() + ASIDE;
    std::error_code failure;
    std::set<fs::path> asides;
    for (fs::directory_iterator entry(folder, failure), end; !failure && entry != end; entry.increment(failure)) {
        std::string name = entry->path().filename().string();
        if (!name.starts_with(prefix))
            continue;
        if (name.ends_with(JOURNAL))
            name.resize(name.size() - JOURNAL.size());
        const std::string number = name.substr(prefix.size());
        if (!number.empty() && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            asides.insert(folder / name);
    }
    for (const fs::path& aside : asides) {
        const fs::path journal = aside.string() + JOURNAL;
        std::error_code ignored;
        if (fs::exists(aside, ignored)) {
            if (leftAlone(aside))
                removeUnlessInUse(aside, journal);
        } else if (leftAlone(journal)) {
            fs::remove(journal, ignored);
        }
    }
}

// Makes the file aside under a name of its own; again under a new name when
// another create took ours for a leftover and removed it.
int makeAside(const FileDeclaration& file, const std::string& path, std::string& aside, Db& db)
{
    for (int attempt = 1;; ++attempt) {
        aside = path + ASIDE + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
        const int code = createAside(file, aside, db);
        std::error_code ignored;
        const bool there = fs::exists(aside, ignored);
        if (code == 0 && there)
            return 0;
        db.close();
        fs::remove(aside, ignored);
        fs::remove(aside + JOURNAL, ignored);
        if (there || attempt == ATTEMPTS) {
            if (code != 0)
                return code;
            setDriverError(ENOENT, std::strerror(ENOENT));
            return error::DRIVER_ERROR;
        }
    }
}

} // namespace

void createFile(const FileDeclaration& file)
{
    if (server::serves(file))
        return server::createFile(file);
    const std::string path = diskName(file);
    std::error_code failure;
    if (fs::exists(path, failure)) {
        setError(error::ACCESS_DENIED);
        return;
    }
    for (const auto& key : file.keys) {
        if (keyField(key) < 0) {
            setError(error::INVALID_FILE);
            return;
        }
    }
    removeLeftovers(path);
    std::string aside;
    Db db;
    if (makeAside(file, path, aside, db) != 0)
        return;
    const int code = linkIntoPlace(aside, path);
    db.close();
    if (code == 0) {
        clearDamageMark(path); // of a file that was here before
        setError(error::NONE);
    }
}

} // namespace rt
