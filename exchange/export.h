#pragma once
// Addresses out of the open address file, in name order, through the file
// services in the calling procedure thread's record buffer and error state.

#include "exchange/address.h"
#include "exchange/source.h"

#include <string>
#include <vector>

namespace exchange {

// Every address of the open file, in name order; false with the file
// services' error state when a read fails.
bool readAllAddresses(std::vector<Address>& addresses);

// The whole file in name order as CSV (UTF-8, a header row) or vCard 4.0.
std::string exportText(const std::vector<Address>& addresses, Format format);

} // namespace exchange
