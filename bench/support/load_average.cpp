/*
 * Asks getloadavg for three figures and gives them to two decimals; fewer than three count as
 * none.
 */
#include "bench/support/load_average.h"

#include <cstdio>
#include <cstdlib>

namespace bench_support {

std::string loadAverage()
{
    double load[3] = {};
    if (getloadavg(load, 3) != 3)
        return "unknown";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

} // namespace bench_support
