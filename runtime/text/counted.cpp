/*
 * Joins a number and its noun; 0 takes the plural.
 */
#include "runtime/text/counted.h"

namespace rt {

std::string counted(long n, const std::string& one, const std::string& many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace rt
