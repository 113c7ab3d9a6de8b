// Reading the whole label-product catalogue installed on this machine, as
// the sheet chooser does when it first opens. Counter: products per second.

#include "bench/support/offscreen_runs.h"
#include "runtime/catalogue/catalogue.h"

#include <benchmark/benchmark.h>

namespace {

void ReadCatalogue(benchmark::State& state)
{
    const std::vector<std::string> folders = rt::catalogueFolders();
    if (folders.empty()) {
        state.SkipWithError("the label catalogue is not installed");
        return;
    }
    size_t products = 0;
    for (auto _ : state) {
        const rt::Catalogue catalogue = rt::Catalogue::read(folders, {});
        products = catalogue.sheets().size();
        benchmark::DoNotOptimize(products);
    }
    state.counters["products"] = static_cast<double>(products);
    state.counters["products_per_second"] =
        benchmark::Counter(static_cast<double>(products), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(ReadCatalogue)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench_support::runOffscreen(argc, argv);
}
