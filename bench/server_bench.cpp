// The address file on a PostgreSQL server (a private one, over loopback)
// beside the file on disk, on 1,000 and 1,000,000 addresses: a page down
// (20 rows from a position), to the last page and a locate by name, with
// the statements each sends to the server counted (round_trips); and a
// bare keyset query of one page. Run by hand: the server is made with
// initdb and pg_ctl into /tmp, as the tests make theirs.

#include "bench/support/address_files.h"
#include "data/adr.h"
#include "runtime/files/keyed_file.h"
#include "runtime/files/server/server_files.h"
#include "runtime/files/server/server_table.h"
#include "tests/server/private_server.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using data::ADR;

constexpr int PAGE = 20;

server_test::PrivateServer& server()
{
    static server_test::PrivateServer instance;
    return instance;
}

data::AdrFile& onServer()
{
    static data::AdrFile file;
    return file;
}

// The server's table filled with `records` numbered addresses, their sort
// keys computed by the program (a rebuild), open as onServer().
bool useServer(benchmark::State& state, long records)
{
    static long filled = -1;
    if (!server().failure().empty()) {
        state.SkipWithError(server().failure().c_str());
        return false;
    }
    if (filled == records)
        return true;
    rt::closeFile(onServer());
    rt::setDiskPath(onServer(), server().ownerLocation());
    server().runSql("DROP TABLE IF EXISTS adressen, adressen_order");
    rt::createFile(onServer());
    const std::string fill = "INSERT INTO adressen (name, strasse, plz, ort, sortkey) SELECT 'Name ' || lpad(i::text, 7, '0'),"
                             " 'Hauptstraße ' || i, '12345', 'Berlin', ''::bytea FROM generate_series(1, " +
                             std::to_string(records) + ") AS i; UPDATE adressen_order SET value = 'none'; ANALYZE adressen";
    if (rt::errorCode() != 0 || !server().runSql(fill)) {
        state.SkipWithError("the table cannot be filled");
        return false;
    }
    rt::buildKeys(onServer());
    rt::openFile(onServer(), rt::access::SHARED_READ_WRITE);
    if (rt::errorCode() != 0) {
        state.SkipWithError(("the table cannot be opened: " + rt::driverErrorText()).c_str());
        return false;
    }
    filled = records;
    return true;
}

// The file of an engine: 0 the file on disk, 1 the server.
const data::AdrFile* fileFor(benchmark::State& state)
{
    const long records = state.range(1);
    if (state.range(0) == 0)
        return bench_support::useFile(state, records, "server_bench") ? &ADR : nullptr;
    return useServer(state, records) ? &onServer() : nullptr;
}

void countRoundTrips(benchmark::State& state, const data::AdrFile& file, long before)
{
    if (&file == &onServer())
        state.counters["round_trips"] = benchmark::Counter(
            static_cast<double>(rt::files::server::roundTrips(file) - before), benchmark::Counter::kAvgIterations);
}

void readPage(const data::AdrFile& file, bool forward)
{
    for (int i = 0; i < PAGE; ++i) {
        forward ? rt::readNext(file) : rt::readPrevious(file);
        benchmark::DoNotOptimize(file->NAME);
    }
}

void pageDown(benchmark::State& state)
{
    const data::AdrFile* file = fileFor(state);
    if (!file)
        return;
    char middle[32];
    std::snprintf(middle, sizeof middle, "Name %07ld", state.range(1) / 2);
    (*file)->NAME = middle;
    rt::setToKey(file->KEY_NAME);
    rt::readNext(*file);
    std::string at = rt::position(file->KEY_NAME);
    const long before = rt::files::server::roundTrips(*file);
    for (auto _ : state) {
        rt::resetToPosition(file->KEY_NAME, at);
        readPage(*file, true);
        at = rt::position(file->KEY_NAME);
        if (rt::errorCode() != 0) {
            rt::setToStart(file->KEY_NAME);
            rt::readNext(*file);
            at = rt::position(file->KEY_NAME);
        }
    }
    countRoundTrips(state, *file, before);
}

void toLast(benchmark::State& state)
{
    const data::AdrFile* file = fileFor(state);
    if (!file)
        return;
    const long before = rt::files::server::roundTrips(*file);
    for (auto _ : state) {
        rt::setToStart(file->KEY_NAME);
        readPage(*file, false);
    }
    countRoundTrips(state, *file, before);
}

void locate(benchmark::State& state)
{
    const data::AdrFile* file = fileFor(state);
    if (!file)
        return;
    const long records = state.range(1);
    long n = 0;
    const long before = rt::files::server::roundTrips(*file);
    for (auto _ : state) {
        n = (n + 7919) % records;
        char name[32];
        std::snprintf(name, sizeof name, "Name %07ld", n + 1);
        (*file)->NAME = name;
        rt::setToKey(file->KEY_NAME);
        readPage(*file, true);
    }
    countRoundTrips(state, *file, before);
}

// One page in one prepared keyset statement, as bare as the engine's reads get.
void bareKeysetPage(benchmark::State& state)
{
    if (!useServer(state, state.range(0)))
        return;
    rt::files::server::ServerTable table(rt::files::server::layoutOf(onServer()));
    if (!table.connect(server().ownerLocation()) || !table.open()) {
        state.SkipWithError("no connection");
        return;
    }
    std::vector<rt::files::server::Row> rows;
    table.readAfter("", 0, 1, rows);
    for (auto _ : state) {
        table.readAfter(rows.empty() ? std::string() : rows.front().sortKey, 0, PAGE, rows);
        benchmark::DoNotOptimize(rows.data());
    }
}

void engines(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"server", "records"});
    for (const long records : {1000L, 1000000L})
        for (const long engine : {0L, 1L})
            b->Args({engine, records});
}

BENCHMARK(pageDown)->Apply(engines);
BENCHMARK(toLast)->Apply(engines);
BENCHMARK(locate)->Apply(engines);
BENCHMARK(bareKeysetPage)->Arg(1000)->Arg(1000000);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    rt::closeFile(onServer());
    bench_support::closeAndRemoveFiles();
    benchmark::Shutdown();
    return 0;
}
