#pragma once
// The process's peak resident memory, as the system counts it (Linux).

namespace bench_support {

// Starts counting the peak afresh from what is resident now.
void resetPeakMemory();
// The peak since the last reset, in bytes; 0 where the system does not say.
double peakMemory();

} // namespace bench_support
