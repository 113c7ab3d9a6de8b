/*
 * Defines the storage of the request and response globals, both starting at 0.
 */
#include "data/globals.h"

namespace data {

std::int32_t GLOBALREQUEST = 0;
std::int32_t GLOBALRESPONSE = 0;

} // namespace data
