#pragma once
// Address files for the benchmarks: built once per run at the size asked
// for (a million records take seconds), opened as the program's address
// file, and removed again at the end of main.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace bench_support {

// Names as addresses have them: capitalised, some with umlauts, some shared.
class Names {
public:
    explicit Names(std::uint32_t seed) : random_(seed) {}
    std::string next();

private:
    std::minstd_rand random_;
};

// Makes the file of that size the open address file, building it first
// when this run has not; false (and the benchmark skipped) when it fails.
// The folders are named after the program, so that two at once do not meet.
bool useFile(benchmark::State& state, long records, const std::string& program);

// Forgets which file is open: the caller has closed it.
void forgetOpenFile();

// Keys spread over a file of that size, half of them present.
std::vector<std::string> someKeys(long records);

// Closes the file and removes every folder built. At the end of main, not
// at static destruction: the runtime keeps its thread contexts (and with
// them every error state) in static objects that may be gone by then.
void closeAndRemoveFiles();

} // namespace bench_support
