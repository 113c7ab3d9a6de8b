#pragma once
// The system's load average, printed beside a benchmark's figures: those
// of a busy machine are not those of a quiet one.

#include <string>

namespace bench_support {

// The three load averages, as "1.20 0.80 0.50"; "unknown" where the system
// does not say.
std::string loadAverage();

} // namespace bench_support
