// The readers of files from elsewhere over inputs of 1, 4 and 16 MB: each
// must take time in proportion to its input (16 MB at most 5 times 4 MB),
// and files on disk are read in the same memory however large they are.
// The worst case of old was one quoted-printable value with a soft line
// break every few bytes; beside it a CSV file and plain vCards.

#include "exchange/stream.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

constexpr long MB = 1024 * 1024;

std::string softBrokenCard(long bytes)
{
    std::string text = "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:";
    while (static_cast<long>(text.size()) < bytes)
        text += "M=C3=BCller=\r\n";
    return text + "x\r\nADR:;;Weg 1;Ulm;;89073;\r\nEND:VCARD\r\n";
}

std::string csvRows(long bytes)
{
    std::string text = "Name;Zusatz;Strasse;Hausnummer;PLZ;Ort\r\n";
    for (long n = 0; static_cast<long>(text.size()) < bytes; ++n)
        text += "\"M\xC3\xBCller, " + std::to_string(n) + "\";c/o Amt;Schlo\xC3\x9Fstra\xC3\x9F" "e;12;01067;Dresden\r\n";
    return text;
}

std::string plainCards(long bytes)
{
    std::string text;
    for (long n = 0; static_cast<long>(text.size()) < bytes; ++n)
        text += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:M\xC3\xBCller " + std::to_string(n) +
                "\r\nADR;TYPE=HOME:;;Weg 1;Ulm;;89073;\r\nEND:VCARD\r\n";
    return text;
}

void readAll(benchmark::State& state, std::string (*make)(long))
{
    const std::string bytes = make(state.range(0) * MB);
    long addresses = 0;
    for (auto _ : state) {
        exchange::AddressStream stream = exchange::AddressStream::ofBytes(bytes);
        exchange::Address address;
        while (stream.next(address))
            ++addresses;
        benchmark::DoNotOptimize(addresses);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void BM_QuotedPrintableSoftBreaks(benchmark::State& state)
{
    readAll(state, softBrokenCard);
}

void BM_CsvRows(benchmark::State& state)
{
    readAll(state, csvRows);
}

void BM_PlainVcards(benchmark::State& state)
{
    readAll(state, plainCards);
}

// The memory the process holds now, from /proc.
long residentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// A file on disk of 64 and 256 MB read through: the memory held while it
// is read grows by the same small amount whatever its size.
void BM_FileOnDiskMemory(benchmark::State& state)
{
    const auto path = std::filesystem::temp_directory_path() / ("readers_bench_" + std::to_string(getpid()) + ".csv");
    {
        std::ofstream out(path, std::ios::binary);
        const std::string piece = csvRows(4 * MB);
        for (long written = 0; written < state.range(0) * MB; written += static_cast<long>(piece.size()))
            out << piece;
    }
    long grown = 0;
    long addresses = 0;
    for (auto _ : state) {
        const long before = residentBytes();
        exchange::AddressStream stream(path.string());
        exchange::Address address;
        while (stream.next(address))
            if (++addresses % 10000 == 0)
                grown = std::max(grown, residentBytes() - before);
    }
    std::filesystem::remove(path);
    state.counters["addresses"] = static_cast<double>(addresses) / static_cast<double>(state.iterations());
    state.counters["grown_MiB"] = static_cast<double>(grown) / MB;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * MB);
}

BENCHMARK(BM_FileOnDiskMemory)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_QuotedPrintableSoftBreaks)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvRows)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainVcards)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
