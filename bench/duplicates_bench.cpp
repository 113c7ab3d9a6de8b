// The search for duplicates over address files of 100,000 and 1,000,000
// addresses, as the duplicates window and the batch program run it, next
// to one bare pass over the same file in the same run: SQLite alone
// stepping the whole file in name order and touching every field. Each
// size is measured on a file made by the import (its rows in name order)
// and on one whose rows lie in random order. Rounds are interleaved; the
// end of the run prints the medians side by side with the targets, and the
// peak of the memory the search itself holds (every allocation of the
// program counted while it runs).
//
//   duplicates_bench                       # 5 rounds
//   duplicates_bench --benchmark_filter=100000

#include "bench/support/address_files.h"
#include "bench/support/load_average.h"
#include "data/adr.h"
#include "duplicates/file_search.h"
#include "exchange/transfer.h"
#include "runtime/files/file_layout.h"
#include "runtime/files/key_collation.h"
#include "runtime/files/keyed_file.h"
#include "runtime/threads/program.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

// Bytes in blocks handed out by the operator new replaced below, by usable size and not by
// requested size. Memory that a C library takes straight from malloc is not in it. Atomic, since
// any thread may allocate.
std::atomic<long> heapInUse{0};
std::atomic<long> heapPeak{0};

void counted(void* block)
{
    if (!block)
        return;
    const long now = heapInUse += static_cast<long>(malloc_usable_size(block));
    long peak = heapPeak.load();
    // A failed exchange reloads peak, so the loop ends once this value is stored or another thread
    // has stored one at least as high. With now at 700 and peak at 500, another thread's 800 makes
    // the exchange fail, peak becomes 800 and nothing is written.
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
}

void* allocate(std::size_t size)
{
    // malloc(0) may return null, which would be taken for exhausted memory, while operator new
    // must give a valid pointer for size zero.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    counted(block);
    return block;
}

void release(void* block)
{
    // The size has to be read before the free. It is the same usable size that counted() added, so
    // the sum balances.
    if (block)
        heapInUse -= static_cast<long>(malloc_usable_size(block));
    std::free(block);
}

// One search, on a procedure thread as the window's, whose reads share
// their read transactions.
long groupsFound = 0;
// rt::run is given only the function, so the outcome comes back through these two variables, read
// after it returns.
bool searchFailed = false;
rt::Task<> search()
{
    duplicates::FileSearch search;
    while (search.step()) {
    }
    groupsFound = static_cast<long>(search.groups().size());
    searchFailed = search.failed();
    // Nothing is awaited here; this statement is what makes the function a coroutine that yields a
    // Task.
    co_return;
}

constexpr long SIZES[] = {100000, 1000000};
constexpr int ROUNDS = 5;
constexpr int RUNTIME_CACHE_KIB = 16384; // as the file services open a file

enum class Rows { NameOrder, RandomOrder };
const char* nameOf(Rows rows)
{
    return rows == Rows::NameOrder ? "import" : "random";
}

// The addresses of a file: names from the generator, and one address in a
// hundred more, as pairs that are one person spelt two ways, so that the
// search has groups to find.
std::vector<duplicates::Address> addressesOf(long records)
{
    std::vector<duplicates::Address> addresses;
    bench_support::Names names(static_cast<std::uint32_t>(records));
    for (long i = 0; i < records; ++i)
        addresses.push_back({names.next(), "", "Hauptstraße " + std::to_string(i % 200),
                             std::to_string(10000 + i % 89999), "Dresden"});
    for (long i = 0; i < records / 200; ++i) {
        const std::string name = "Dupont " + std::to_string(i);
        const std::string plz = std::to_string(10000 + i % 89999);
        const std::string number = std::to_string(i % 50);
        addresses.push_back({name + ", Karl", "", "Bahnhofstr. " + number, plz, "Dresden"});
        addresses.push_back({"Karl " + name, "", "Bahnhofstraße " + number, plz, "Dresden"});
    }
    return addresses;
}

std::filesystem::path folderOf(long records, Rows rows)
{
    static const std::filesystem::path run =
        std::filesystem::temp_directory_path() / ("duplicates_bench_" + std::to_string(getpid()));
    return run / (std::string(nameOf(rows)) + "_" + std::to_string(records));
}

// The file in name order as the import makes it; the other with its rows
// as they come, in one transaction of SQLite alone.
bool makeFile(long records, Rows rows)
{
    const std::filesystem::path folder = folderOf(records, rows);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    rt::createFile(data::ADR);
    const std::vector<duplicates::Address> addresses = addressesOf(records);
    if (rows == Rows::NameOrder) {
        rt::openFile(data::ADR, rt::access::SHARED_READ_WRITE);
        const exchange::ImportResult result = exchange::importAddresses(addresses);
        rt::closeFile(data::ADR);
        return !result.failed && result.added == static_cast<long>(addresses.size());
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(rt::fileName(data::ADR).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    rt::files::registerKeyCollation(db);
    sqlite3_exec(db, "PRAGMA cache_size = -500000; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, rt::files::recordSql(data::ADR).insert.c_str(), -1, &insert, nullptr);
    long added = 0;
    for (const duplicates::Address& a : addresses) {
        int column = 0;
        for (const std::string* field : {&a.name, &a.zusatz, &a.strasse, &a.plz, &a.ort})
            sqlite3_bind_text(insert, ++column, field->data(), static_cast<int>(field->size()), SQLITE_STATIC);
        added += sqlite3_step(insert) == SQLITE_DONE ? 1 : 0;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    return added == static_cast<long>(addresses.size());
}

struct Measured {
    double seconds = 0;
    long groups = 0;
    double heapPeakMiB = 0; // ours: what the search held at most
};

Measured ours(long)
{
    Measured measured;
    rt::openFile(data::ADR, rt::access::SHARED_READ_WRITE);
    const long before = heapInUse.load();
    heapPeak = before;
    const auto began = std::chrono::steady_clock::now();
    rt::run(search);
    measured.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    measured.heapPeakMiB = static_cast<double>(heapPeak.load() - before) / (1024 * 1024);
    rt::closeFile(data::ADR);
    measured.groups = searchFailed ? -1 : groupsFound;
    return measured;
}

// One pass over the file in name order, as its own connection reads it
// with the cache the file services give theirs: every field's text taken.
Measured bare(long)
{
    Measured measured;
    const auto began = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    sqlite3_open_v2(rt::fileName(data::ADR).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    rt::files::registerKeyCollation(db);
    sqlite3_exec(db, ("PRAGMA cache_size = -" + std::to_string(RUNTIME_CACHE_KIB)).c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, NAME, ZUSATZ, STRASSE, PLZ, ORT FROM ADRESSEN ORDER BY NAME, id", -1, &select,
                       nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    long bytes = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        bytes += sqlite3_column_int64(select, 0) & 1;
        for (int column = 1; column <= 5; ++column) {
            bytes += sqlite3_column_text(select, column) != nullptr;
            bytes += sqlite3_column_bytes(select, column);
        }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(select);
    sqlite3_close_v2(db);
    measured.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    benchmark::DoNotOptimize(bytes);
    return measured;
}

struct Run {
    const char* whose; // "ours" or "bare"
    Measured (*work)(long records);
};
constexpr Run RUNS[] = {{"ours", ours}, {"bare", bare}};

std::string keyOf(const Run& run, long records, Rows rows)
{
    return std::string(run.whose) + "/" + nameOf(rows) + "/" + std::to_string(records);
}

std::map<std::string, std::vector<Measured>>& results()
{
    static std::map<std::string, std::vector<Measured>> all;
    return all;
}

void measure(benchmark::State& state, const Run* run, long records, Rows rows)
{
    std::filesystem::current_path(folderOf(records, rows));
    for (auto _ : state) {
        const Measured measured = run->work(records);
        if (measured.groups < 0) {
            state.SkipWithError("a read failed");
            return;
        }
        state.SetIterationTime(measured.seconds);
        state.counters["addresses_per_s"] = static_cast<double>(records) / measured.seconds;
        if (std::string(run->whose) == "ours") {
            state.counters["groups"] = static_cast<double>(measured.groups);
            state.counters["search_peak_MiB"] = measured.heapPeakMiB;
        }
        results()[keyOf(*run, records, rows)].push_back(measured);
    }
}

double medianSeconds(std::vector<Measured> all)
{
    std::sort(all.begin(), all.end(), [](const Measured& a, const Measured& b) { return a.seconds < b.seconds; });
    return all[all.size() / 2].seconds;
}

double largestPeak(const std::vector<Measured>& all)
{
    double peak = 0;
    for (const Measured& one : all)
        peak = std::max(peak, one.heapPeakMiB);
    return peak;
}

void printSummary(const std::string& loadBefore)
{
    std::printf("\n%-7s %9s %10s %10s %7s %12s\n", "rows", "addresses", "ours ms", "bare ms", "ratio", "search MiB");
    for (const Rows rows : {Rows::NameOrder, Rows::RandomOrder}) {
        std::map<long, std::pair<double, double>> medians; // ours, bare
        for (const long records : SIZES) {
            const std::string o = keyOf(RUNS[0], records, rows);
            const std::string b = keyOf(RUNS[1], records, rows);
            if (!results().count(o) || !results().count(b))
                continue;
            const double ourTime = medianSeconds(results()[o]);
            const double bareTime = medianSeconds(results()[b]);
            medians[records] = {ourTime, bareTime};
            std::printf("%-7s %9ld %10.0f %10.0f %7.2f %12.1f\n", nameOf(rows), records, ourTime * 1000,
                        bareTime * 1000, ourTime / bareTime, largestPeak(results()[o]));
        }
        if (medians.count(SIZES[0]) && medians.count(SIZES[1])) {
            const double ourGrowth = medians[SIZES[1]].first / medians[SIZES[0]].first;
            const double bareGrowth = medians[SIZES[1]].second / medians[SIZES[0]].second;
            std::printf("%-7s growth from 100,000 to 1,000,000: %.2f, the bare pass's %.2f: %.2f times (target <= 1.1)\n",
                        nameOf(rows), ourGrowth, bareGrowth, ourGrowth / bareGrowth);
        }
    }
    std::printf("targets: ratio <= 2 at each size\n");
    std::printf("load average: %s before, %s after\n", loadBefore.c_str(), bench_support::loadAverage().c_str());
}

// The search's own part, on addresses in memory: folding, counting the
// keys, keeping and comparing, without the file's reads.
void FindDuplicatesInMemory(benchmark::State& state)
{
    const long records = state.range(0);
    const std::vector<duplicates::Address> addresses = addressesOf(records);
    long groups = 0;
    long searchPeak = 0;
    for (auto _ : state) {
        const long before = heapInUse.load();
        heapPeak = before;
        duplicates::Finder finder;
        finder.expect(static_cast<long>(addresses.size()));
        for (long i = 0; i < static_cast<long>(addresses.size()); ++i)
            finder.sight(addresses[static_cast<size_t>(i)], i);
        for (const std::int64_t i : finder.sightingsDone())
            finder.offer(addresses[static_cast<size_t>(i)], std::string());
        groups = static_cast<long>(finder.groups().size());
        searchPeak = std::max(searchPeak, heapPeak.load() - before);
    }
    state.counters["addresses_per_second"] =
        benchmark::Counter(static_cast<double>(addresses.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["groups"] = static_cast<double>(groups);
    state.counters["search_peak_MB"] = static_cast<double>(searchPeak) / (1024 * 1024);
}

BENCHMARK(FindDuplicatesInMemory)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// Replacements must stand outside the namespace to take effect for the whole program. The
// over-aligned forms are not replaced, so such blocks go uncounted.
void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void operator delete(void* block) noexcept
{
    release(block);
}
void operator delete[](void* block) noexcept
{
    release(block);
}
// The size passed in is ignored, as release() asks malloc for the usable size.
void operator delete(void* block, std::size_t) noexcept
{
    release(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    release(block);
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const long records : SIZES)
        for (const Rows rows : {Rows::NameOrder, Rows::RandomOrder})
            if (!makeFile(records, rows)) {
                std::fprintf(stderr, "the file of %ld addresses could not be made\n", records);
                return 1;
            }
    for (int round = 1; round <= ROUNDS; ++round)
        for (const long records : SIZES)
            for (const Rows rows : {Rows::NameOrder, Rows::RandomOrder})
                for (const Run& run : RUNS)
                    benchmark::RegisterBenchmark(
                        (keyOf(run, records, rows) + "/round:" + std::to_string(round)).c_str(), measure, &run,
                        records, rows)
                        ->Iterations(1)
                        ->UseManualTime()
                        ->Unit(benchmark::kMillisecond);
    const std::string loadBefore = bench_support::loadAverage();
    benchmark::RunSpecifiedBenchmarks();
    printSummary(loadBefore);
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    std::filesystem::remove_all(folderOf(SIZES[0], Rows::NameOrder).parent_path(), ignored);
    benchmark::Shutdown();
    return 0;
}
