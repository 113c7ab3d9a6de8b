// The address file on a PostgreSQL server (a private one) beside the file
// on disk, on 1,000 and 1,000,000 addresses: a page down, to the last page
// and a locate by name, each with the reads the browse makes for it and
// as one event's handling. The server is reached over loopback and through
// a proxy that adds 1 ms to every round trip, as a server down the corridor
// would; for each the round trips the engine counts (round_trips) and the
// turns the proxy saw (proxy_turns). Beside them a bare keyset query of one
// page, both ways. Run by hand: the server is made with initdb and pg_ctl
// into /tmp, as the tests make theirs.

#include "bench/support/address_files.h"
#include "bench/support/delaying_proxy.h"
#include "data/adr.h"
#include "runtime/files/keyed_file.h"
#include "runtime/files/server/server_files.h"
#include "runtime/files/server/server_table.h"
#include "runtime/threads/thread_hooks.h"
#include "tests/server/private_server.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using data::ADR;

constexpr int PAGE = 20;
constexpr auto ADDED_ROUND_TRIP = std::chrono::milliseconds(1);

// How an operation reaches the file.
enum Route : long { ON_DISK = 0, LOOPBACK = 1, DELAYED = 2 };

const char* labelOf(long route)
{
    return route == ON_DISK ? "SQLite file" : route == LOOPBACK ? "server, loopback" : "server, +1 ms a round trip";
}

server_test::PrivateServer& server()
{
    static server_test::PrivateServer instance;
    return instance;
}

bench_support::DelayingProxy& proxy()
{
    static bench_support::DelayingProxy instance(server().port(), ADDED_ROUND_TRIP);
    return instance;
}

// The program's restricted role over TCP: straight to the server, or
// through the proxy (a later port in a key/value string wins).
std::string locationOf(long route)
{
    return route == LOOPBACK ? server().userLocation()
                             : server().userLocation() + " port=" + std::to_string(proxy().port());
}

data::AdrFile& onServer(long route)
{
    static data::AdrFile direct;
    static data::AdrFile delayed;
    return route == LOOPBACK ? direct : delayed;
}

void closeServerFiles()
{
    rt::closeFile(onServer(LOOPBACK));
    rt::closeFile(onServer(DELAYED));
}

// The server's table filled by its owner with `records` numbered addresses,
// their sort keys computed by the program (a rebuild).
bool fillServer(benchmark::State& state, long records)
{
    static long filled = -1;
    if (filled == records)
        return true;
    closeServerFiles();
    data::AdrFile owner;
    rt::setDiskPath(owner, server().ownerLocation());
    server().runSql("DROP TABLE IF EXISTS adressen, adressen_order");
    rt::createFile(owner);
    const std::string fill = "INSERT INTO adressen (name, strasse, plz, ort, sortkey) SELECT 'Name ' || lpad(i::text, 7, '0'),"
                             " 'Hauptstraße ' || i, '12345', 'Berlin', ''::bytea FROM generate_series(1, " +
                             std::to_string(records) + ") AS i; UPDATE adressen_order SET value = 'none'; ANALYZE adressen";
    if (rt::errorCode() != 0 || !server().runSql(fill)) {
        state.SkipWithError("the table cannot be filled");
        return false;
    }
    rt::buildKeys(owner);
    if (rt::errorCode() != 0) {
        state.SkipWithError(("the keys cannot be built: " + rt::driverErrorText()).c_str());
        return false;
    }
    filled = records;
    return true;
}

bool serverRuns(benchmark::State& state, long route)
{
    const std::string& failure = !server().failure().empty() ? server().failure() : proxy().failure();
    if (!failure.empty() && route != ON_DISK) {
        state.SkipWithError(failure.c_str());
        return false;
    }
    return true;
}

// The file of the benchmark's route and size, open.
const data::AdrFile* fileFor(benchmark::State& state)
{
    const long route = state.range(0);
    const long records = state.range(1);
    state.SetLabel(labelOf(route));
    if (route == ON_DISK)
        return bench_support::useFile(state, records, "server_bench") ? &ADR : nullptr;
    if (!serverRuns(state, route) || !fillServer(state, records))
        return nullptr;
    data::AdrFile& file = onServer(route);
    rt::setDiskPath(file, locationOf(route));
    rt::openFile(file, rt::access::SHARED_READ_WRITE);
    if (rt::errorCode() != 0 && rt::errorCode() != rt::error::ALREADY_OPEN) {
        state.SkipWithError(("the table cannot be opened: " + rt::driverErrorText()).c_str());
        return nullptr;
    }
    return &file;
}

// The end of one event's handling: the procedure thread stops running,
// and with it ends what its reads shared.
void endHandling()
{
    rt::scheduler::threadStopped();
}

// What an operation costs in messages: the engine's round trips, and the
// turns the proxy passed on, per iteration.
class Trips {
public:
    Trips(benchmark::State& state, long route, const data::AdrFile& file)
        : state_(state), route_(route), file_(file), engine_(rt::files::server::roundTrips(file)),
          proxy_(route == DELAYED ? proxy().turns() : 0)
    {
    }
    ~Trips()
    {
        if (route_ == ON_DISK)
            return;
        const auto perIteration = [](long count) {
            return benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
        };
        state_.counters["round_trips"] = perIteration(rt::files::server::roundTrips(file_) - engine_);
        if (route_ == DELAYED)
            state_.counters["proxy_turns"] = perIteration(proxy().turns() - proxy_);
    }
    Trips(const Trips&) = delete;
    Trips& operator=(const Trips&) = delete;

private:
    benchmark::State& state_;
    long route_;
    const data::AdrFile& file_;
    long engine_;
    long proxy_;
};

void readPage(const data::AdrFile& file, bool forward, long rows = PAGE)
{
    for (long i = 0; i < rows; ++i) {
        forward ? rt::readNext(file) : rt::readPrevious(file);
        benchmark::DoNotOptimize(file->NAME);
    }
}

std::string nameOf(long number)
{
    char name[32];
    std::snprintf(name, sizeof name, "Name %07ld", number);
    return name;
}

// As the browse pages down: back on the page's last record, read again
// (the skip read), then the page below it; from the first page again at
// the end of the file. A list shows 20 rows, or 128 on a tall screen.
void pageDown(benchmark::State& state)
{
    const data::AdrFile* file = fileFor(state);
    if (!file)
        return;
    rt::setToStart(file->KEY_NAME);
    rt::readNext(*file);
    const std::string first = rt::position(file->KEY_NAME);
    (*file)->NAME = nameOf(state.range(1) / 2);
    rt::setToKey(file->KEY_NAME);
    rt::readNext(*file);
    std::string last = rt::position(file->KEY_NAME);
    endHandling();
    const Trips trips(state, state.range(0), *file);
    for (auto _ : state) {
        rt::resetToPosition(file->KEY_NAME, last);
        rt::readNext(*file);
        readPage(*file, true, state.range(2));
        // At the end the next page down starts from the first record.
        last = rt::errorCode() == 0 ? rt::position(file->KEY_NAME) : first;
        endHandling();
    }
}

// As the browse goes to the last page: the last records, each above the one before.
void toLast(benchmark::State& state)
{
    const data::AdrFile* file = fileFor(state);
    if (!file)
        return;
    const Trips trips(state, state.range(0), *file);
    for (auto _ : state) {
        rt::setToStart(file->KEY_NAME);
        readPage(*file, false);
        endHandling();
    }
}

// As the browse locates a name: the first record at or after it, then the
// page from that record's position.
void locate(benchmark::State& state)
{
    const data::AdrFile* file = fileFor(state);
    if (!file)
        return;
    const long records = state.range(1);
    long n = 0;
    const Trips trips(state, state.range(0), *file);
    for (auto _ : state) {
        n = (n + 7919) % records;
        (*file)->NAME = nameOf(n + 1);
        rt::setToKey(file->KEY_NAME);
        rt::readNext(*file);
        rt::resetToPosition(file->KEY_NAME, rt::position(file->KEY_NAME));
        readPage(*file, true);
        endHandling();
    }
}

// One page in one prepared keyset statement, as bare as the engine's reads get.
void bareKeysetPage(benchmark::State& state)
{
    const long route = state.range(0);
    state.SetLabel(labelOf(route));
    if (!serverRuns(state, route) || !fillServer(state, state.range(1)))
        return;
    rt::files::server::ServerTable table(rt::files::server::layoutOf(onServer(route)));
    if (!table.connect(locationOf(route)) || !table.open()) {
        state.SkipWithError("no connection");
        return;
    }
    std::vector<rt::files::server::Row> rows;
    table.readAfter("", 0, 1, rows);
    const long before = table.roundTrips();
    const long turnsBefore = proxy().turns();
    for (auto _ : state) {
        table.readAfter(rows.empty() ? std::string() : rows.front().sortKey, 0, PAGE, rows);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["round_trips"] =
        benchmark::Counter(static_cast<double>(table.roundTrips() - before), benchmark::Counter::kAvgIterations);
    if (route == DELAYED)
        state.counters["proxy_turns"] =
            benchmark::Counter(static_cast<double>(proxy().turns() - turnsBefore), benchmark::Counter::kAvgIterations);
}

constexpr long SIZES[] = {1000, 1000000};

void routes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"route", "records"});
    for (const long records : SIZES)
        for (const long route : {ON_DISK, LOOPBACK, DELAYED})
            b->Args({route, records});
}

void serverRoutes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"route", "records"});
    for (const long records : SIZES)
        for (const long route : {LOOPBACK, DELAYED})
            b->Args({route, records});
}

void routesAndRows(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"route", "records", "rows"});
    for (const long rows : {long{PAGE}, 128L})
        for (const long records : SIZES)
            for (const long route : {ON_DISK, LOOPBACK, DELAYED})
                b->Args({route, records, rows});
}

BENCHMARK(pageDown)->Apply(routesAndRows);
BENCHMARK(toLast)->Apply(routes);
BENCHMARK(locate)->Apply(routes);
BENCHMARK(bareKeysetPage)->Apply(serverRoutes);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    closeServerFiles();
    bench_support::closeAndRemoveFiles();
    benchmark::Shutdown();
    return 0;
}
