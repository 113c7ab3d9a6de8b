// Import and export of 100,000 and 1,000,000 addresses in random name
// order, each next to a bare loop on the same schema and collation: the
// bare import adds every address in one transaction, the bare export reads
// the whole file in one read (and syncs its output, as the program's own
// export does). The exports read a file made by the import, whose rows lie
// in name order, and one made by the bare import, whose rows lie in random
// order. Every run is a child process of its own, so
// that its peak memory (getrusage) is its own; rounds are interleaved, and
// the end of the run prints the medians side by side with the targets.
//
//   exchange_bench                       # 5 rounds
//   exchange_bench --benchmark_filter=100000

#include "bench/support/address_files.h"
#include "bench/support/load_average.h"
#include "data/adr.h"
#include "exchange/csv.h"
#include "exchange/export.h"
#include "exchange/stream.h"
#include "exchange/transfer.h"
#include "runtime/files/file_layout.h"
#include "runtime/files/key_collation.h"
#include "runtime/files/keyed_file.h"
#include "runtime/output/whole_file.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using data::ADR;
using Fields = std::array<std::string, 5>;

constexpr long SIZES[] = {100000, 1000000};
constexpr int ROUNDS = 5;
constexpr int RUNTIME_CACHE_KIB = 16384; // as the file services open a file

// The i-th address of a file, its name from the generator in turn.
Fields addressAt(bench_support::Names& names, long i)
{
    return {names.next(), i % 7 == 0 ? "c/o Firma " + std::to_string(i % 1000) : std::string(),
            "Hauptstraße " + std::to_string(i % 200 + 1), std::to_string(10000 + i % 89999), "Dresden"};
}

fs::path runFolder()
{
    static const fs::path folder = fs::temp_directory_path() / ("exchange_bench_" + std::to_string(getpid()));
    return folder;
}

fs::path csvFile(long records)
{
    return runFolder() / ("in_" + std::to_string(records) + ".csv");
}

// A file of `records` addresses for the exports, made by the import (rows
// in name order) or by the bare import (rows in random order).
fs::path filledFolder(const std::string& madeBy, long records)
{
    return runFolder() / ("filled_" + madeBy + "_" + std::to_string(records));
}

void writeCsv(long records)
{
    bench_support::Names names(static_cast<std::uint32_t>(records));
    std::ofstream out(csvFile(records), std::ios::binary);
    std::string text;
    exchange::appendCsvRow(text, {"Name", "Zusatz", "Strasse", "PLZ", "Ort"});
    for (long i = 0; i < records; ++i) {
        const Fields f = addressAt(names, i);
        exchange::appendCsvRow(text, {f[0], f[1], f[2], f[3], f[4]});
        if (text.size() > (1 << 16)) {
            out << text;
            text.clear();
        }
    }
    out << text;
}

// A fresh, empty address file in its own folder, which becomes the
// working folder.
void freshFile(const fs::path& folder)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::current_path(folder);
    rt::createFile(ADR);
}

sqlite3* bareConnection()
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(rt::fileName(ADR).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    rt::files::registerKeyCollation(db);
    sqlite3_exec(db, ("PRAGMA cache_size = -" + std::to_string(RUNTIME_CACHE_KIB)).c_str(), nullptr, nullptr, nullptr);
    return db;
}

// --- the four runs; each returns the number of addresses it moved ---

long bareImport(long records)
{
    sqlite3* db = bareConnection();
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, rt::files::recordSql(ADR).insert.c_str(), -1, &insert, nullptr);
    bench_support::Names names(static_cast<std::uint32_t>(records));
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    long added = 0;
    for (long i = 0; i < records; ++i) {
        const Fields f = addressAt(names, i);
        for (int column = 0; column < 5; ++column)
            sqlite3_bind_text(insert, column + 1, f[column].data(), static_cast<int>(f[column].size()), SQLITE_STATIC);
        added += sqlite3_step(insert) == SQLITE_DONE ? 1 : 0;
        sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
    sqlite3_close_v2(db);
    return added;
}

long ourImport(long records)
{
    rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    // As the batch program imports in a script: one pass over the file.
    exchange::AddressStream stream(csvFile(records).string());
    const exchange::ImportResult result = exchange::importAddresses(
        [&stream](exchange::Address& address) { return stream.next(address); }, 0);
    rt::closeFile(ADR);
    return result.failed ? 0 : result.added;
}

long bareExport(long)
{
    sqlite3* db = bareConnection();
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT NAME, ZUSATZ, STRASSE, PLZ, ORT FROM ADRESSEN ORDER BY NAME, id", -1, &select,
                       nullptr);
    std::FILE* out = std::fopen("out.csv", "wb");
    std::string text;
    exchange::appendCsvRow(text, {"Name", "Zusatz", "Strasse", "PLZ", "Ort"});
    std::vector<std::string> cells(5);
    long written = 0;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int column = 0; column < 5; ++column)
            cells[column].assign(reinterpret_cast<const char*>(sqlite3_column_text(select, column)),
                                 static_cast<size_t>(sqlite3_column_bytes(select, column)));
        exchange::appendCsvRow(text, cells);
        ++written;
        if (text.size() > (1 << 16)) {
            std::fwrite(text.data(), 1, text.size(), out);
            text.clear();
        }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    std::fwrite(text.data(), 1, text.size(), out);
    // On the disk, as the program's own export leaves its file.
    std::fflush(out);
    fsync(fileno(out));
    std::fclose(out);
    sqlite3_finalize(select);
    sqlite3_close_v2(db);
    return written;
}

long ourExport(long)
{
    // As the batch program exports: written as it is read, into a whole file.
    rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    rt::WholeFile out((fs::current_path() / "out.csv").string());
    if (!out.open({rt::fileName(ADR)}))
        return 0;
    const exchange::ExportResult result =
        exchange::exportAddresses({}, [&out](std::string_view piece) { return out.write(piece); });
    rt::closeFile(ADR);
    return result.readFailed || result.writeFailed || !out.commit() ? 0 : result.exported;
}

struct Run {
    const char* what; // "import", or "export" with the file it reads: "export/imported" or "export/random"
    const char* whose; // "ours" or "bare"
    long (*work)(long records);
};
constexpr const char* WHATS[] = {"import", "export/imported", "export/random"};
constexpr Run RUNS[] = {
    {"import", "ours", ourImport},          {"import", "bare", bareImport},
    {"export/imported", "ours", ourExport}, {"export/imported", "bare", bareExport},
    {"export/random", "ours", ourExport},   {"export/random", "bare", bareExport},
};

struct Measured {
    double seconds = 0;
    double cpuSeconds = 0; // user and system
    long reads = 0;        // read system calls: the pages SQLite's cache did not hold, and the input
    long moved = 0;
    double peakMiB = 0;
};

// The read system calls the process has made so far, as the kernel counts them.
long readCallsSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string name;
    long value = 0;
    while (io >> name >> value)
        if (name == "syscr:")
            return value;
    return 0;
}

double cpuSecondsSoFar()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the work in a child process in its folder: its time, the addresses
// it moved and its peak memory.
Measured inChild(const Run& run, long records)
{
    const bool import = std::string(run.what) == "import";
    const std::string madeBy = std::string(run.what) == "export/imported" ? "ours" : "bare";
    const fs::path folder = import ? runFolder() / (std::string("import_") + run.whose) : filledFolder(madeBy, records);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        if (import)
            freshFile(folder);
        else
            fs::current_path(folder);
        const auto began = std::chrono::steady_clock::now();
        const double cpuBefore = cpuSecondsSoFar();
        const long readsBefore = readCallsSoFar();
        Measured measured;
        measured.moved = run.work(records);
        measured.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        measured.cpuSeconds = cpuSecondsSoFar() - cpuBefore;
        measured.reads = readCallsSoFar() - readsBefore;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        measured.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
        const ssize_t written = write(pipeEnds[1], &measured, sizeof measured);
        _exit(written == sizeof measured ? 0 : 1);
    }
    close(pipeEnds[1]);
    Measured measured;
    const ssize_t got = read(pipeEnds[0], &measured, sizeof measured);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != sizeof measured || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return measured;
}

std::map<std::string, std::vector<Measured>>& results()
{
    static std::map<std::string, std::vector<Measured>> all;
    return all;
}

std::string keyOf(const Run& run, long records)
{
    return std::string(run.what) + "/" + run.whose + "/" + std::to_string(records);
}

void measure(benchmark::State& state, const Run* run, long records)
{
    for (auto _ : state) {
        const Measured measured = inChild(*run, records);
        if (measured.moved != records) {
            state.SkipWithError("the run did not move every address");
            return;
        }
        state.SetIterationTime(measured.seconds);
        state.counters["addresses_per_s"] = static_cast<double>(records) / measured.seconds;
        state.counters["peak_MiB"] = measured.peakMiB;
        state.counters["cpu_ms"] = measured.cpuSeconds * 1000;
        state.counters["reads"] = static_cast<double>(measured.reads);
        results()[keyOf(*run, records)].push_back(measured);
    }
}

Measured median(std::vector<Measured> all)
{
    std::sort(all.begin(), all.end(), [](const Measured& a, const Measured& b) { return a.seconds < b.seconds; });
    Measured m = all[all.size() / 2];
    std::sort(all.begin(), all.end(), [](const Measured& a, const Measured& b) { return a.cpuSeconds < b.cpuSeconds; });
    m.cpuSeconds = all[all.size() / 2].cpuSeconds;
    double peak = 0;
    for (const auto& one : all)
        peak = std::max(peak, one.peakMiB);
    m.peakMiB = peak; // the largest of the rounds
    return m;
}

void printSummary(const std::string& loadBefore)
{
    std::printf("\n%-16s %9s %9s %9s %7s %9s %9s %9s %9s %9s %10s %10s\n", "", "addresses", "ours ms", "bare ms",
                "ratio", "ours cpu", "bare cpu", "cpu ratio", "ours MiB", "bare MiB", "ours reads", "bare reads");
    for (const char* what : WHATS) {
        std::map<long, Measured> ourMedians; // by the number of addresses
        std::map<long, Measured> bareMedians;
        for (const long records : SIZES) {
            const std::string ours = std::string(what) + "/ours/" + std::to_string(records);
            const std::string bare = std::string(what) + "/bare/" + std::to_string(records);
            if (!results().count(ours) || !results().count(bare))
                continue;
            const Measured o = ourMedians[records] = median(results()[ours]);
            const Measured b = bareMedians[records] = median(results()[bare]);
            std::printf("%-16s %9ld %9.0f %9.0f %7.2f %7.0fms %7.0fms %9.2f %9.1f %9.1f %10ld %10ld\n", what, records,
                        o.seconds * 1000, b.seconds * 1000, o.seconds / b.seconds, o.cpuSeconds * 1000,
                        b.cpuSeconds * 1000, o.cpuSeconds / b.cpuSeconds, o.peakMiB, b.peakMiB, o.reads, b.reads);
        }
        const long small = SIZES[0];
        const long large = SIZES[1];
        if (!ourMedians.count(small) || !ourMedians.count(large))
            continue;
        const auto growth = [&](const std::map<long, Measured>& medians, bool cpu) {
            const Measured& s = medians.at(small);
            const Measured& l = medians.at(large);
            return cpu ? l.cpuSeconds / s.cpuSeconds : l.seconds / s.seconds;
        };
        // What the larger file costs beyond what it costs the bare loop.
        std::printf("%-16s growth to 1,000,000: %.2f, the bare loop's %.2f: %.2f times (target <= 1.1); processor "
                    "time %.2f, the bare loop's %.2f\n",
                    what, growth(ourMedians, false), growth(bareMedians, false),
                    growth(ourMedians, false) / growth(bareMedians, false), growth(ourMedians, true),
                    growth(bareMedians, true));
    }
    std::printf("targets: ratio <= 1.4 at 1,000,000, peak memory at 1,000,000 <= 64 MiB\n");
    std::printf("load average: %s before, %s after\n", loadBefore.c_str(), bench_support::loadAverage().c_str());
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    fs::create_directories(runFolder());
    for (const long records : SIZES) {
        writeCsv(records);
        // The exports' files, made as each import makes its own.
        for (const Run& filling : {Run{"import", "bare", bareImport}, Run{"import", "ours", ourImport}}) {
            const fs::path made = runFolder() / (std::string("import_") + filling.whose);
            if (inChild(filling, records).moved == records)
                fs::rename(made, filledFolder(filling.whose, records));
        }
    }
    for (int round = 1; round <= ROUNDS; ++round) {
        for (const long records : SIZES) {
            for (const Run& run : RUNS) {
                benchmark::RegisterBenchmark((keyOf(run, records) + "/round:" + std::to_string(round)).c_str(),
                                             measure, &run, records)
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    const std::string loadBefore = bench_support::loadAverage();
    benchmark::RunSpecifiedBenchmarks();
    printSummary(loadBefore);
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(runFolder(), ignored);
    benchmark::Shutdown();
    return 0;
}
