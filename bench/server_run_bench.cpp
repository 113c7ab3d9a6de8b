// The 3 × 9 label run to PDF over 100,000 addresses, as the Report menu
// starts it, from the file on disk and from a private PostgreSQL server
// over loopback (as the program's restricted role): labels per second,
// the statements the run sent to the server (round_trips), and the peak
// memory of the run; the same reads without the labels; adressen-tool
// copy of the same addresses back from the server; and, in interleaved
// rounds, adressen-tool import of them from a CSV file and adressen-tool
// copy of them from the file on disk into the server's emptied table,
// each beside a bare COPY of the same rows into the same table with libpq
// alone (medians, and ours over the bare one's). Real time throughout: the
// server works in processes of its own. Run by hand: the server is made
// with initdb and pg_ctl into /tmp, as the tests make theirs.

#include "bench/support/offscreen_runs.h"
#include "bench/support/resident_memory.h"
#include "data/adr.h"
#include "reports/labels.h"
#include "runtime/files/keyed_file.h"
#include "runtime/files/server/server_files.h"
#include "runtime/threads/program.h"
#include "tests/server/private_server.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using data::ADR;

constexpr long ADDRESSES = 100000;

fs::path workFolder()
{
    return bench_support::reportFolder("server_run_bench");
}

server_test::PrivateServer& server()
{
    static server_test::PrivateServer instance;
    return instance;
}

// "Name 000001": the same texts on disk as on the server.
std::string numbered(const char* field, long number)
{
    return field + std::to_string(1000000 + number).substr(1);
}

bool fillDisk()
{
    rt::setDiskPath(ADR, (workFolder() / "ADRESSEN.db").string());
    rt::createFile(ADR);
    rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    rt::beginTransaction(ADR);
    for (long number = 1; number <= ADDRESSES; ++number) {
        ADR->NAME = numbered("Name ", number);
        ADR->ZUSATZ = numbered("c/o Zusatz ", number);
        ADR->STRASSE = numbered("Strasse ", number);
        ADR->PLZ = std::to_string(10000 + number % 90000);
        ADR->ORT = numbered("Ort ", number);
        rt::addRecord(ADR);
    }
    rt::commitTransaction(ADR);
    const bool filled = rt::errorCode() == 0;
    rt::closeFile(ADR);
    return filled;
}

// Filled by the server itself, its sort keys then computed by the
// program (a rebuild), so that the fill takes a second, not minutes.
bool fillServer()
{
    if (!server().failure().empty())
        return false;
    rt::setDiskPath(ADR, server().ownerLocation());
    server().runSql("DROP TABLE IF EXISTS adressen, adressen_order");
    rt::createFile(ADR);
    const std::string numberedSql = "lpad(i::text, 6, '0')";
    const std::string fill = "INSERT INTO adressen (name, zusatz, strasse, plz, ort, sortkey) SELECT 'Name ' || " +
                             numberedSql + ", 'c/o Zusatz ' || " + numberedSql + ", 'Strasse ' || " + numberedSql +
                             ", (10000 + i % 90000)::text, 'Ort ' || " + numberedSql +
                             ", ''::bytea FROM generate_series(1, " + std::to_string(ADDRESSES) +
                             ") AS i; UPDATE adressen_order SET value = 'none'; ANALYZE adressen";
    if (rt::errorCode() != 0 || !server().runSql(fill))
        return false;
    rt::buildKeys(ADR);
    return rt::errorCode() == 0;
}

// Makes an engine's file the program's address file, filled at its first
// use: 0 the file on disk, 1 the server.
bool useEngine(benchmark::State& state, long engine)
{
    static bool disk = false;
    static bool onServer = false;
    if (engine == 0) {
        if (!disk && !(disk = fillDisk())) {
            state.SkipWithError("the file on disk cannot be filled");
            return false;
        }
        rt::setDiskPath(ADR, (workFolder() / "ADRESSEN.db").string());
        return true;
    }
    if (!onServer && !(onServer = fillServer())) {
        state.SkipWithError(("the server cannot be filled: " + server().failure() + rt::driverErrorText()).c_str());
        return false;
    }
    rt::setDiskPath(ADR, server().userLocation());
    return true;
}

void LabelRun(benchmark::State& state)
{
    workFolder();
    if (!useEngine(state, state.range(0)))
        return;
    double peak = 0;
    const long before = rt::files::server::allRoundTrips();
    for (auto _ : state) {
        bench_support::resetPeakMemory();
        rt::run(reports::LABELS39);
        peak = std::max(peak, bench_support::peakMemory());
        state.PauseTiming();
        bench_support::removePdfs(workFolder());
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == 0 ? "file on disk" : "server");
    state.counters["labels_per_second"] =
        benchmark::Counter(static_cast<double>(ADDRESSES), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["round_trips"] = benchmark::Counter(
        static_cast<double>(rt::files::server::allRoundTrips() - before), benchmark::Counter::kAvgIterations);
    state.counters["peak_memory_MB"] = peak / (1024 * 1024);
}

// The same run without the labels: every address read in name order, as
// an export or the batch program's runs read them, with no stop between.
void ReadThrough(benchmark::State& state)
{
    workFolder();
    if (!useEngine(state, state.range(0)))
        return;
    rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    const long before = rt::files::server::allRoundTrips();
    long read = 0;
    for (auto _ : state) {
        for (rt::setToStart(ADR.KEY_NAME);; ++read) {
            rt::readNext(ADR);
            if (rt::errorCode() != 0)
                break;
            benchmark::DoNotOptimize(ADR->NAME);
        }
    }
    if (read != ADDRESSES * static_cast<long>(state.iterations()))
        state.SkipWithError(("read " + std::to_string(read) + ": " + rt::driverErrorText()).c_str());
    rt::closeFile(ADR);
    state.SetLabel(state.range(0) == 0 ? "file on disk" : "server");
    state.counters["records_per_second"] =
        benchmark::Counter(static_cast<double>(ADDRESSES), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["round_trips"] = benchmark::Counter(
        static_cast<double>(rt::files::server::allRoundTrips() - before), benchmark::Counter::kAvgIterations);
}

// adressen-tool copy of the 100,000 addresses, as an office moves over:
// from the file on disk into the server's emptied table, and back into a
// new file on disk. Real time: the work is the tool's and the server's.
void runTool(benchmark::State& state, const std::string& arguments)
{
    const std::string command = "'" ADRESSEN_TOOL "' " + arguments + " >/dev/null";
    if (std::system(command.c_str()) != 0)
        state.SkipWithError(("the tool failed: " + command).c_str());
}

void CopyFromServer(benchmark::State& state)
{
    workFolder();
    if (!useEngine(state, 1))
        return;
    const fs::path back = workFolder() / "back.db";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(back);
        state.ResumeTiming();
        runTool(state, "copy --from '" + server().userLocation() + "' --to '" + back.string() + "'");
    }
    state.counters["addresses_per_second"] =
        benchmark::Counter(static_cast<double>(ADDRESSES), benchmark::Counter::kIsIterationInvariantRate);
}

// The server's table as COPY's text form writes it, the sort keys
// included: what the bare copy sends, the rows the program stored.
std::string tableAsCopyText()
{
    PGconn* connection = PQconnectdb(server().ownerLocation().c_str());
    std::string text;
    PGresult* started = PQexec(connection, "COPY adressen (name, zusatz, strasse, plz, ort, sortkey) TO STDOUT");
    if (PQresultStatus(started) == PGRES_COPY_OUT) {
        char* line = nullptr;
        for (int length; (length = PQgetCopyData(connection, &line, 0)) > 0; PQfreemem(line))
            text.append(line, static_cast<size_t>(length));
    }
    PQclear(started);
    for (PGresult* rest; (rest = PQgetResult(connection)) != nullptr;)
        PQclear(rest);
    PQfinish(connection);
    return text;
}

// The bare copy: a connection of the program's role, one COPY of the rows
// into the indexed table, committed, as psql's \copy does it.
bool bareCopy(const std::string& rows)
{
    PGconn* connection = PQconnectdb(server().userLocation().c_str());
    bool done = PQstatus(connection) == CONNECTION_OK;
    PGresult* started = done ? PQexec(connection, "COPY adressen (name, zusatz, strasse, plz, ort, sortkey) FROM STDIN")
                             : nullptr;
    done = done && PQresultStatus(started) == PGRES_COPY_IN &&
           PQputCopyData(connection, rows.data(), static_cast<int>(rows.size())) == 1 &&
           PQputCopyEnd(connection, nullptr) == 1;
    PQclear(started);
    for (PGresult* result; (result = PQgetResult(connection)) != nullptr; PQclear(result))
        done = done && PQresultStatus(result) == PGRES_COMMAND_OK;
    PQfinish(connection);
    return done;
}

double median(std::vector<double> seconds)
{
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

// adressen-tool import of the 100,000 addresses from a CSV file, and
// adressen-tool copy of them from the file on disk, into the server's
// emptied table, each round beside the bare copy of the same rows; the
// order of the three turns from round to round.
void ImportAndCopyBesideABareCopy(benchmark::State& state)
{
    constexpr int ROUNDS = 7;
    workFolder();
    if (!useEngine(state, 0) || !useEngine(state, 1))
        return;
    const fs::path disk = workFolder() / "ADRESSEN.db";
    const fs::path csv = workFolder() / "import.csv";
    {
        std::ofstream out(csv);
        out << "Name;Zusatz;Strasse;PLZ;Ort\n";
        for (long number = 1; number <= ADDRESSES; ++number)
            out << numbered("Name ", number) << ';' << numbered("c/o Zusatz ", number) << ';'
                << numbered("Strasse ", number) << ';' << 10000 + number % 90000 << ';' << numbered("Ort ", number)
                << '\n';
    }
    const std::string rows = tableAsCopyText();
    if (std::count(rows.begin(), rows.end(), '\n') != ADDRESSES) {
        state.SkipWithError("the server's rows cannot be read");
        return;
    }
    const std::array<std::string, 2> tool = {
        "--file '" + server().userLocation() + "' import '" + csv.string() + "'",
        "copy --from '" + disk.string() + "' --to '" + server().userLocation() + "'",
    };
    std::array<std::vector<double>, 3> took; // the bare copy, the import, the copy
    for (auto _ : state) {
        for (int round = 0; round < ROUNDS; ++round) {
            for (int turn = 0; turn < 3; ++turn) {
                const int which = (round + turn) % 3;
                server().runSql("TRUNCATE adressen");
                const auto began = std::chrono::steady_clock::now();
                if (which > 0)
                    runTool(state, tool[which - 1]);
                else if (!bareCopy(rows))
                    state.SkipWithError("the bare copy failed");
                took[which].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
            }
        }
    }
    const double bare = median(took[0]);
    state.counters["bare_copy_ms"] = 1000 * bare;
    state.counters["import_ms"] = 1000 * median(took[1]);
    state.counters["copy_ms"] = 1000 * median(took[2]);
    state.counters["import_ratio"] = median(took[1]) / bare;
    state.counters["copy_ratio"] = median(took[2]) / bare;
}

BENCHMARK(LabelRun)->ArgName("server")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(ReadThrough)->ArgName("server")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CopyFromServer)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(ImportAndCopyBesideABareCopy)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    const int code = bench_support::runOffscreen(argc, argv);
    rt::closeFile(ADR);
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(workFolder(), ignored);
    return code;
}
