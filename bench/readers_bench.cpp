// The readers of files from elsewhere over inputs of 1, 4 and 16 MB: each
// must take time in proportion to its input (16 MB at most 5 times 4 MB).
// The worst case of old was one quoted-printable value with a soft line
// break every few bytes; beside it a CSV file and plain vCards.

#include "exchange/stream.h"

#include <benchmark/benchmark.h>

#include <string>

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

BENCHMARK(BM_QuotedPrintableSoftBreaks)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvRows)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainVcards)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
