#pragma once
// Addresses out of the open address file, in name order, through the file
// services in the calling procedure thread's record buffer and error state.

#include "exchange/address.h"
#include "exchange/source.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// Every address of the open file, in name order; false with the file
// services' error state when a read fails.
bool readAllAddresses(std::vector<Address>& addresses);

// The whole file in name order as CSV (UTF-8, a header row) or vCard 4.0.
std::string exportText(const std::vector<Address>& addresses, Format format);

struct ExportOptions {
    Format format = Format::Csv;
    char separator = ',';       // CSV: comma, semicolon or tab
    bool byteOrderMark = false; // CSV: UTF-8's mark first, for spreadsheets that look for it
};

struct ExportResult {
    long exported = 0;
    bool readFailed = false;  // the file services' error state says why
    bool writeFailed = false; // `write` refused a piece
};

// Every address of the open file in name order, written as it is read, so
// that memory stays the same however large the file: `write` takes the
// text a piece at a time and returns false when it cannot write it, which
// ends the export.
ExportResult exportAddresses(const ExportOptions& options, const std::function<bool(std::string_view)>& write);

} // namespace exchange
