/*
 * Builds SQLite address files of a requested size once per run and makes one of them the open file
 * behind ADR. A shared static record maps each size to its folder and notes which size is open, so
 * asking again for the open size returns at once. The name generator is seeded with the record
 * count, which lets the key list replay names the file was filled with. Callers that close the
 * file themselves must say so, or the record goes stale.
 */
#include "bench/support/address_files.h"

#include "data/adr.h"
#include "runtime/files/file_layout.h"
#include "runtime/files/key_collation.h"
#include "runtime/files/keyed_file.h"

#include <sqlite3.h>

#include <map>

namespace bench_support {

namespace fs = std::filesystem;
using data::ADR;

namespace {

// Created by the file services, filled in one transaction through a
// connection with a large cache.
fs::path buildFile(long records, const std::string& program)
{
    // A folder of this run's own, so that two runs at once do not meet.
    static const std::string run = std::to_string(std::random_device()());
    const fs::path folder = fs::temp_directory_path() / (program + "_" + std::to_string(records) + "_" + run);
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::current_path(folder);
    rt::createFile(ADR);
    sqlite3* db = nullptr;
    sqlite3_open_v2(rt::fileName(ADR).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // SQLite keeps collations per connection, so this one is registered before the insert is
    // prepared.
    rt::files::registerKeyCollation(db);
    // A negative cache size counts KiB, so this allows about 512 MB; the single transaction saves
    // a commit for each row.
    sqlite3_exec(db, "PRAGMA cache_size = -500000; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, rt::files::recordSql(ADR).insert.c_str(), -1, &insert, nullptr);
    Names names(static_cast<std::uint32_t>(records));
    for (long i = 0; i < records; ++i) {
        const std::string name = names.next();
        const std::string street = "Hauptstraße " + std::to_string(i % 200);
        // Stays at five digits: the remainder runs from 0 to 89998, giving 10000 to 99998.
        const std::string postcode = std::to_string(10000 + i % 89999);
        sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, "", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, street.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, postcode.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, "Dresden", -1, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    return folder;
}

struct Files {
    std::map<long, fs::path> folders;
    long open = 0;
};

Files& files()
{
    static Files instance;
    return instance;
}

} // namespace

// Joins a start and one to three syllables, so "B", "au" and "er" give "Bauer"; about three in
// four names also get a number. The order of the random draws fixes the sequence, which buildFile
// and someKeys must share.
std::string Names::next()
{
    static const char* const starts[] = {"B", "M", "Sch", "K", "W", "H", "F", "L", "R", "Ö", "Ä", "Ü", "St", "Z"};
    static const char* const middles[] = {"a", "e", "i", "o", "u", "ä", "ö", "ü", "ei", "au", "ie"};
    static const char* const ends[] = {"r", "n", "l", "s", "tz", "ck", "nn", "mann", "er", "berg", "ß"};
    std::string name = starts[random_() % std::size(starts)];
    const unsigned syllables = 1 + random_() % 3;
    for (unsigned i = 0; i < syllables; ++i) {
        name += middles[random_() % std::size(middles)];
        name += ends[random_() % std::size(ends)];
    }
    if (random_() % 4 != 0)
        name += " " + std::to_string(random_() % 100000); // a first name's stand-in
    return name;
}

bool useFile(benchmark::State& state, long records, const std::string& program)
{
    Files& all = files();
    if (all.open == records)
        return true;
    rt::closeFile(ADR);
    // Cleared before the switch, so that a failed open is tried again at the next call.
    all.open = 0;
    if (!all.folders.count(records))
        all.folders[records] = buildFile(records, program);
    fs::current_path(all.folders[records]);
    rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    if (rt::errorCode() != 0) {
        state.SkipWithError(("open: " + rt::errorText() + " " + rt::driverErrorText()).c_str());
        return false;
    }
    all.open = records;
    return true;
}

void forgetOpenFile()
{
    files().open = 0;
}

// Even positions come from a fixed seed, odd ones repeat the first 512 names drawn for a file of
// that size.
std::vector<std::string> someKeys(long records)
{
    Names present(static_cast<std::uint32_t>(records));
    Names absent(12345);
    std::vector<std::string> keys;
    for (int i = 0; i < 1024; ++i)
        keys.push_back(i % 2 ? present.next() : absent.next());
    return keys;
}

void closeAndRemoveFiles()
{
    Files& all = files();
    rt::closeFile(ADR);
    all.open = 0;
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    for (const auto& [records, folder] : all.folders)
        fs::remove_all(folder, ignored);
    all.folders.clear();
}

} // namespace bench_support
