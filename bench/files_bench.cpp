// The keyed-file services on address files of 1,000 and 1,000,000 records
// (and 100,000 for the open-time checks): a step in the key costs the same
// on either, and the check made at every open stays cheap; the thorough one,
// made only after damage was met, reads every entry.

#include "data/adr.h"
#include "runtime/files/file_checks.h"
#include "runtime/files/file_layout.h"
#include "runtime/files/open_files.h"
#include "runtime/files/key_collation.h"
#include "runtime/keyed_file.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using data::ADR;
namespace fs = std::filesystem;

// Names as addresses have them: capitalised, some with umlauts, some shared.
class Names {
public:
    explicit Names(std::uint32_t seed) : random_(seed) {}

    std::string next()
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

private:
    std::minstd_rand random_;
};

// Builds a file of the given size in a folder of its own, once per run:
// created by the file services, filled in one transaction through a
// connection with a large cache, so that a million records take seconds.
fs::path buildFile(long records)
{
    // A folder of this run's own, so that two runs at once do not meet.
    static const std::string run = std::to_string(std::random_device()());
    const fs::path folder = fs::temp_directory_path() / ("files_bench_" + std::to_string(records) + "_" + run);
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::current_path(folder);
    rt::createFile(ADR);
    sqlite3* db = nullptr;
    sqlite3_open_v2(rt::fileName(ADR).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    rt::files::registerKeyCollation(db);
    sqlite3_exec(db, "PRAGMA cache_size = -500000; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, rt::files::recordSql(ADR).insert.c_str(), -1, &insert, nullptr);
    Names names(static_cast<std::uint32_t>(records));
    for (long i = 0; i < records; ++i) {
        const std::string name = names.next();
        const std::string street = "Hauptstraße " + std::to_string(i % 200);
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

// The files of this run. They are closed and removed at the end of main,
// not by this object's destructor: the runtime keeps its thread contexts
// (and with them every error state) in static objects of its own, which
// may be destroyed before this one at exit.
struct Files {
    std::map<long, fs::path> folders;
    long open = 0;

    void closeAndRemove()
    {
        rt::closeFile(ADR);
        open = 0;
        std::error_code ignored;
        fs::current_path(fs::temp_directory_path(), ignored);
        for (const auto& [records, folder] : folders)
            fs::remove_all(folder, ignored);
        folders.clear();
    }
};

Files& files()
{
    static Files instance;
    return instance;
}

// Makes the file of that size the open address file.
bool useFile(benchmark::State& state, long records)
{
    Files& all = files();
    if (all.open == records)
        return true;
    rt::closeFile(ADR);
    all.open = 0;
    if (!all.folders.count(records))
        all.folders[records] = buildFile(records);
    fs::current_path(all.folders[records]);
    rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    if (rt::errorCode() != 0) {
        state.SkipWithError(("open: " + rt::errorText() + " " + rt::driverErrorText()).c_str());
        return false;
    }
    all.open = records;
    return true;
}

// Keys spread over the file, some of them present.
std::vector<std::string> someKeys(long records)
{
    Names present(static_cast<std::uint32_t>(records));
    Names absent(12345);
    std::vector<std::string> keys;
    for (int i = 0; i < 1024; ++i)
        keys.push_back(i % 2 ? present.next() : absent.next());
    return keys;
}

void readNext(benchmark::State& state)
{
    if (!useFile(state, state.range(0)))
        return;
    rt::setToStart(ADR.KEY_NAME);
    for (auto _ : state) {
        rt::readNext(ADR);
        if (rt::errorCode() != 0) {
            rt::setToStart(ADR.KEY_NAME);
            rt::readNext(ADR);
        }
    }
}

void readPrevious(benchmark::State& state)
{
    if (!useFile(state, state.range(0)))
        return;
    rt::setToStart(ADR.KEY_NAME);
    for (auto _ : state) {
        rt::readPrevious(ADR);
        if (rt::errorCode() != 0) {
            rt::setToStart(ADR.KEY_NAME);
            rt::readPrevious(ADR);
        }
    }
}

void setToKeyAndRead(benchmark::State& state)
{
    if (!useFile(state, state.range(0)))
        return;
    const std::vector<std::string> keys = someKeys(state.range(0));
    size_t at = 0;
    for (auto _ : state) {
        ADR->NAME = keys[at++ % keys.size()];
        rt::setToKey(ADR.KEY_NAME);
        rt::readNext(ADR);
    }
}

void resetToPositionAndRead(benchmark::State& state)
{
    if (!useFile(state, state.range(0)))
        return;
    std::vector<std::string> positions;
    for (const std::string& key : someKeys(state.range(0))) {
        ADR->NAME = key;
        rt::setToKey(ADR.KEY_NAME);
        rt::readNext(ADR);
        if (rt::errorCode() == 0)
            positions.push_back(rt::position(ADR.KEY_NAME));
    }
    size_t at = 0;
    for (auto _ : state) {
        rt::resetToPosition(ADR.KEY_NAME, positions[at++ % positions.size()]);
        rt::readNext(ADR);
    }
}

// Each add its own transaction, as the program adds: written through to
// the disk, which costs the same whatever the file's size.
void add(benchmark::State& state)
{
    if (!useFile(state, state.range(0)))
        return;
    for (auto _ : state) {
        ADR->clear();
        ADR->NAME = "Zwischen";
        rt::addRecord(ADR);
        state.PauseTiming();
        rt::deleteRecord(ADR);
        state.ResumeTiming();
    }
}

// The same without waiting for the disk (synchronous off, for this
// benchmark only): what the add itself costs, locks and journal included.
void addUnsynced(benchmark::State& state)
{
    if (!useFile(state, state.range(0)))
        return;
    sqlite3* db = rt::files::findOpen(ADR)->db.get();
    sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    Names names(777);
    std::vector<std::string> added;
    for (int i = 0; i < 1000; ++i)
        added.push_back(names.next());
    size_t at = 0;
    for (auto _ : state) {
        ADR->clear();
        ADR->NAME = added[at++ % added.size()];
        rt::addRecord(ADR);
        state.PauseTiming();
        rt::deleteRecord(ADR);
        state.ResumeTiming();
    }
    sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
}

// Adds in transactions of 1,000, rolled back so that the file keeps its
// size. On a large file nearly every add changes an index page of its own,
// which the rollback journal saves before the change; on a small one the
// adds share a few pages.
void addInTransaction(benchmark::State& state)
{
    if (!useFile(state, state.range(0)))
        return;
    Names names(777);
    std::vector<std::string> added;
    for (int i = 0; i < 1000; ++i)
        added.push_back(names.next());
    size_t at = 0;
    rt::beginTransaction(ADR);
    for (auto _ : state) {
        ADR->clear();
        ADR->NAME = added[at % added.size()];
        rt::addRecord(ADR);
        if (++at % 1000 == 0) {
            rt::rollbackTransaction(ADR);
            rt::beginTransaction(ADR);
        }
    }
    rt::rollbackTransaction(ADR);
}

// The whole open, with every check, and the close.
void openAndClose(benchmark::State& state)
{
    if (!useFile(state, state.range(0)))
        return;
    rt::closeFile(ADR);
    files().open = 0;
    for (auto _ : state) {
        rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
        rt::closeFile(ADR);
    }
}

// A check of the keys alone, in a read transaction as the open makes it.
void checkingKeys(benchmark::State& state, int (*check)(sqlite3*, const rt::FileDeclaration&))
{
    if (!useFile(state, state.range(0)))
        return;
    sqlite3* db = nullptr;
    sqlite3_open_v2(rt::fileName(ADR).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    rt::files::registerKeyCollation(db);
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        if (check(db, ADR) != 0)
            state.SkipWithError("the keys are damaged");
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
}

// The check of every open: the table's and the key's entries counted.
void keyCheck(benchmark::State& state)
{
    checkingKeys(state, rt::files::checkKeys);
}

// The thorough one, at the open after a read or write met damage: the
// counts, then every entry of the table and of the key read and compared.
void thoroughKeyCheck(benchmark::State& state)
{
    checkingKeys(state, rt::files::checkKeysThoroughly);
}

// Its two parts: the entries of the table and of the key, each counted on
// its own b-tree.
void countEntries(benchmark::State& state, bool ofKey)
{
    if (!useFile(state, state.range(0)))
        return;
    sqlite3* db = nullptr;
    sqlite3_open_v2(rt::fileName(ADR).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    rt::files::registerKeyCollation(db);
    const std::string sql = ofKey ? rt::files::countKeySql(ADR.KEY_NAME) : rt::files::countTableSql(ADR);
    for (auto _ : state)
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
}

void countTable(benchmark::State& state)
{
    countEntries(state, false);
}

void countKey(benchmark::State& state)
{
    countEntries(state, true);
}

// For comparison: SQLite's own full check, which also finds missing entries.
void integrityCheck(benchmark::State& state)
{
    if (!useFile(state, state.range(0)))
        return;
    sqlite3* db = nullptr;
    sqlite3_open_v2(rt::fileName(ADR).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    rt::files::registerKeyCollation(db);
    for (auto _ : state)
        sqlite3_exec(db, "PRAGMA integrity_check", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
}

constexpr long SMALL = 1000;
constexpr long MIDDLE = 100000;
constexpr long LARGE = 1000000;

BENCHMARK(readNext)->Arg(SMALL)->Arg(LARGE);
BENCHMARK(readPrevious)->Arg(SMALL)->Arg(LARGE);
BENCHMARK(setToKeyAndRead)->Arg(SMALL)->Arg(LARGE);
BENCHMARK(resetToPositionAndRead)->Arg(SMALL)->Arg(LARGE);
BENCHMARK(add)->Arg(SMALL)->Arg(LARGE)->Iterations(200);
BENCHMARK(addUnsynced)->Arg(SMALL)->Arg(LARGE)->Iterations(5000);
BENCHMARK(addInTransaction)->Arg(SMALL)->Arg(MIDDLE)->Arg(LARGE);
BENCHMARK(openAndClose)->Arg(SMALL)->Arg(MIDDLE)->Arg(LARGE)->Unit(benchmark::kMillisecond);
BENCHMARK(keyCheck)->Arg(MIDDLE)->Arg(LARGE)->Unit(benchmark::kMillisecond);
BENCHMARK(thoroughKeyCheck)->Arg(MIDDLE)->Arg(LARGE)->Unit(benchmark::kMillisecond);
BENCHMARK(countTable)->Arg(MIDDLE)->Arg(LARGE)->Unit(benchmark::kMillisecond);
BENCHMARK(countKey)->Arg(MIDDLE)->Arg(LARGE)->Unit(benchmark::kMillisecond);
BENCHMARK(integrityCheck)->Arg(MIDDLE)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    files().closeAndRemove();
    benchmark::Shutdown();
    return 0;
}
