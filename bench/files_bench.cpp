// The keyed-file services on address files of 1,000 and 1,000,000 records
// (and 100,000 for the open-time checks): a step in the key grows from the
// one to the other no more than the same step in SQLite alone, whose growth
// is what the larger b-trees cost; the check made at every open stays
// cheap; the thorough one, made only after damage was met, reads every
// entry. A run through 100,000 records, beside the same run straight
// through SQLite, and with a choice of a tenth of them.

#include "bench/support/address_files.h"
#include "data/adr.h"
#include "runtime/files/file_checks.h"
#include "runtime/files/file_layout.h"
#include "runtime/files/key_collation.h"
#include "runtime/files/open_files.h"
#include "runtime/files/keyed_file.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

using data::ADR;
using bench_support::Names;
using bench_support::someKeys;

bool useFile(benchmark::State& state, long records)
{
    return bench_support::useFile(state, records, "files_bench");
}

// A connection of the benchmark's own to the open address file, for
// reading it straight through SQLite with the key order known.
sqlite3* connectionOfItsOwn()
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(rt::fileName(ADR).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    rt::files::registerKeyCollation(db);
    return db;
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

// For comparison: the same step of the key and fetch of the record in
// SQLite alone, on a connection of its own with the program's page cache:
// one row of the key's read query a step, its fields copied out. How much
// more a step costs on a large file than on a small one here is what the
// b-trees' size costs; readNext should grow no more than that.
void bareReadNext(benchmark::State& state)
{
    if (!useFile(state, state.range(0)))
        return;
    sqlite3* db = connectionOfItsOwn();
    rt::files::useLargerCache(db);
    sqlite3_stmt* all = nullptr;
    sqlite3_prepare_v2(db, rt::files::keyReadSql(ADR.KEY_NAME).first.c_str(), -1, &all, nullptr);
    std::vector<std::string> fields(5);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (auto _ : state) {
        if (sqlite3_step(all) != SQLITE_ROW) {
            sqlite3_reset(all);
            sqlite3_step(all);
        }
        for (int column = 1; column <= 5; ++column)
            fields[static_cast<size_t>(column - 1)].assign(
                reinterpret_cast<const char*>(sqlite3_column_text(all, column)),
                static_cast<size_t>(sqlite3_column_bytes(all, column)));
        benchmark::DoNotOptimize(fields.data());
    }
    sqlite3_finalize(all);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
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

// Reads the whole key in order; how many records it gave.
long readThrough()
{
    long read = 0;
    rt::setToStart(ADR.KEY_NAME);
    for (rt::readNext(ADR); rt::errorCode() == 0; rt::readNext(ADR))
        ++read;
    return read;
}

// A run through the whole file in key order, as the batch program's export
// and label runs make it outside procedure threads; records per second.
void straightRun(benchmark::State& state)
{
    if (!useFile(state, state.range(0)))
        return;
    long read = 0;
    for (auto _ : state)
        read += readThrough();
    state.SetItemsProcessed(read);
}

// A choice of about a tenth of the records, by postal code.
void chooseATenth()
{
    rt::RecordChoice tenth;
    tenth.ranges = {{"ADR:PLZ", "10000", "18999"}};
    rt::chooseRecords(ADR.KEY_NAME, tenth);
}

// The same run with that choice: the chosen records per second, and what
// the count of them costs.
void chosenRun(benchmark::State& state)
{
    if (!useFile(state, state.range(0)))
        return;
    chooseATenth();
    long read = 0;
    for (auto _ : state)
        read += readThrough();
    state.SetItemsProcessed(read);
    rt::chooseRecords(ADR.KEY_NAME, {});
}

void chosenCount(benchmark::State& state)
{
    if (!useFile(state, state.range(0)))
        return;
    chooseATenth();
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::chosenCount(ADR.KEY_NAME));
    rt::chooseRecords(ADR.KEY_NAME, {});
}

// For comparison: the same run straight through SQLite on a connection of
// its own, in one read transaction, on the same schema and key order, each
// record's fields copied out.
void bareStraightRun(benchmark::State& state)
{
    if (!useFile(state, state.range(0)))
        return;
    sqlite3* db = connectionOfItsOwn();
    sqlite3_stmt* all = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, NAME, ZUSATZ, STRASSE, PLZ, ORT FROM ADRESSEN INDEXED BY KEY_NAME ORDER BY NAME, id",
                       -1, &all, nullptr);
    long read = 0;
    std::vector<std::string> fields(5);
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        while (sqlite3_step(all) == SQLITE_ROW) {
            for (int column = 1; column <= 5; ++column)
                fields[static_cast<size_t>(column - 1)].assign(
                    reinterpret_cast<const char*>(sqlite3_column_text(all, column)),
                    static_cast<size_t>(sqlite3_column_bytes(all, column)));
            benchmark::DoNotOptimize(fields.data());
            ++read;
        }
        sqlite3_reset(all);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(all);
    sqlite3_close_v2(db);
    state.SetItemsProcessed(read);
}

// The key order itself: names compared letter by letter, as SQLite's
// searches of the key and every read's check compare them.
void compareNames(benchmark::State& state)
{
    Names names(7);
    std::vector<std::string> some;
    for (int i = 0; i < 1000; ++i)
        some.push_back(names.next());
    size_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rt::files::compareKeyText(some[at % 1000], some[(at + 1) % 1000]));
        ++at;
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
    bench_support::forgetOpenFile();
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
    sqlite3* db = connectionOfItsOwn();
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
    sqlite3* db = connectionOfItsOwn();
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
    sqlite3* db = connectionOfItsOwn();
    for (auto _ : state)
        sqlite3_exec(db, "PRAGMA integrity_check", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
}

constexpr long SMALL = 1000;
constexpr long MIDDLE = 100000;
constexpr long LARGE = 1000000;

BENCHMARK(readNext)->Arg(SMALL)->Arg(LARGE);
BENCHMARK(bareReadNext)->Arg(SMALL)->Arg(LARGE);
BENCHMARK(readPrevious)->Arg(SMALL)->Arg(LARGE);
BENCHMARK(setToKeyAndRead)->Arg(SMALL)->Arg(LARGE);
BENCHMARK(resetToPositionAndRead)->Arg(SMALL)->Arg(LARGE);
BENCHMARK(compareNames);
BENCHMARK(straightRun)->Arg(MIDDLE)->Unit(benchmark::kMillisecond);
BENCHMARK(bareStraightRun)->Arg(MIDDLE)->Unit(benchmark::kMillisecond);
BENCHMARK(chosenRun)->Arg(MIDDLE)->Unit(benchmark::kMillisecond);
BENCHMARK(chosenCount)->Arg(MIDDLE)->Unit(benchmark::kMillisecond);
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
    bench_support::closeAndRemoveFiles();
    benchmark::Shutdown();
    return 0;
}
