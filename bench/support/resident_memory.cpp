/*
 * Resets and reads the process's peak resident memory through Linux's /proc files.
 */
#include "bench/support/resident_memory.h"

#include <fstream>
#include <string>

namespace bench_support {

void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peakMemory()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) * 1024;
    return 0;
}

} // namespace bench_support
