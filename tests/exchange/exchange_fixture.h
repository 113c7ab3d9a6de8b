#pragma once
// Imports and exports on a real address file in the test's own folder.

#include "exchange/source.h"
#include "exchange/export.h"
#include "exchange/transfer.h"
#include "tests/data/address_folder.h"

#include <string>
#include <vector>

namespace exchange_testing {

class ExchangeTest : public data_testing::AddressFolder {
protected:
    // An address file with these records, left open.
    void openFileWith(const std::vector<data::AdrRecord>& records);
    // The stored addresses in name order, through the file services.
    std::vector<data::AdrRecord> stored();
};

// The record as the form would store the address.
data::AdrRecord record(const std::string& name, const std::string& zusatz = {}, const std::string& strasse = {},
                       const std::string& plz = {}, const std::string& ort = {});

} // namespace exchange_testing
