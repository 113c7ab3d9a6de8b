// The search for duplicates over address files of 100,000 and 1,000,000
// addresses, as the duplicates window and the batch program run it: time,
// the peak of the memory the search itself holds (every allocation of the
// program counted while it runs), and the process's resident peak.

#include "bench/support/address_files.h"
#include "bench/support/resident_memory.h"
#include "data/adr.h"
#include "duplicates/file_search.h"
#include "runtime/files/keyed_file.h"
#include "runtime/threads/program.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <set>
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

// One address in a hundred more, as pairs that are one person spelt two
// ways, so that the search has groups to find.
void addDuplicates(long records)
{
    // The benchmark function can be entered more than once for one size, as with repetitions; the
    // pairs are added only the first time.
    static std::set<long> done;
    if (!done.insert(records).second)
        return;
    rt::beginTransaction(data::ADR);
    // 100,000 records give 500 pairs, so 1,000 added addresses. For i = 57 they are "Dupont 57,
    // Karl" at "Bahnhofstr. 7" and "Karl Dupont 57" at "Bahnhofstraße 7", both with PLZ 10057. The
    // remainder keeps the PLZ at five digits, 10000 to 99998.
    for (long i = 0; i < records / 200; ++i) {
        const std::string name = "Dupont " + std::to_string(i);
        const std::string plz = std::to_string(10000 + i % 89999);
        const std::string number = std::to_string(i % 50);
        for (const auto& [written, street] : {std::pair{name + ", Karl", "Bahnhofstr. "},
                                              {"Karl " + name, "Bahnhofstraße "}}) {
            data::ADR->clear();
            data::ADR->NAME = written;
            data::ADR->STRASSE = street + number;
            data::ADR->PLZ = plz;
            data::ADR->ORT = "Dresden";
            rt::addRecord(data::ADR);
        }
    }
    rt::commitTransaction(data::ADR);
}

void FindDuplicates(benchmark::State& state)
{
    const long records = state.range(0);
    if (!bench_support::useFile(state, records, "duplicates_bench"))
        return;
    addDuplicates(records);
    long groups = 0;
    long searchPeak = 0;
    double resident = 0;
    for (auto _ : state) {
        bench_support::resetPeakMemory();
        const long before = heapInUse.load();
        // The peak restarts from what is already held, so that peak minus before is the search's
        // own share: 40 MB before and a peak of 65 MB give 25 MB.
        heapPeak = before;
        rt::run(search);
        groups = groupsFound;
        searchPeak = std::max(searchPeak, heapPeak.load() - before);
        resident = std::max(resident, bench_support::peakMemory());
        if (searchFailed)
            state.SkipWithError("a read failed");
    }
    state.counters["addresses_per_second"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["groups"] = static_cast<double>(groups);
    state.counters["search_peak_MB"] = static_cast<double>(searchPeak) / (1024 * 1024);
    state.counters["resident_peak_MB"] = resident / (1024 * 1024);
}

// The search's own part, on addresses in memory: folding, counting the
// keys, keeping and comparing, without the file's reads.
void FindDuplicatesInMemory(benchmark::State& state)
{
    const long records = state.range(0);
    std::vector<duplicates::Address> addresses;
    bench_support::Names names(static_cast<std::uint32_t>(records));
    for (long i = 0; i < records; ++i)
        addresses.push_back({names.next(), "", "Hauptstraße " + std::to_string(i % 200), std::to_string(10000 + i % 89999),
                             "Dresden"});
    for (long i = 0; i < records / 200; ++i) {
        addresses.push_back({"Dupont " + std::to_string(i) + ", Karl", "", "Bahnhofstr. 1", "01067", "Dresden"});
        addresses.push_back({"Karl Dupont " + std::to_string(i), "", "Bahnhofstraße 1", "01067", "Dresden"});
    }
    long groups = 0;
    long searchPeak = 0;
    for (auto _ : state) {
        const long before = heapInUse.load();
        heapPeak = before;
        // Built after the starting level is taken, so its memory counts, while the address vector
        // does not. Every address is counted before the first is offered.
        duplicates::Finder finder;
        finder.expect(static_cast<long>(addresses.size()));
        for (const auto& address : addresses)
            finder.count(address);
        finder.countingDone();
        for (const auto& address : addresses)
            finder.offer(address, std::string());
        groups = static_cast<long>(finder.groups().size());
        searchPeak = std::max(searchPeak, heapPeak.load() - before);
    }
    // Includes the added pairs: an argument of 1,000,000 makes 1,010,000 addresses.
    state.counters["addresses_per_second"] =
        benchmark::Counter(static_cast<double>(addresses.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["groups"] = static_cast<double>(groups);
    state.counters["search_peak_MB"] = static_cast<double>(searchPeak) / (1024 * 1024);
}

// Measured by wall clock, so time spent waiting for the disk counts; the in-memory benchmark keeps
// the default CPU time.
BENCHMARK(FindDuplicates)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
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
    benchmark::RunSpecifiedBenchmarks();
    // Only after the last benchmark: addDuplicates remembers the sizes it has filled for the whole
    // process and would not add the pairs to a file made anew.
    bench_support::closeAndRemoveFiles();
    benchmark::Shutdown();
    return 0;
}
