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

// Takes the text a piece at a time; false when it cannot write it, which
// ends the export.
using ExportWrite = std::function<bool(std::string_view)>;

// Every address of the open file in name order, written as it is read, so
// that memory stays the same however large the file.
ExportResult exportAddresses(const ExportOptions& options, const ExportWrite& write);

// The same export a few records at a time, for a procedure that shows how
// far it has got and lets the user stop it between two steps.
class Exporter {
public:
    Exporter(ExportOptions options, ExportWrite write);
    // Reads up to `records` more; false once every record is written or a
    // read or write failed (the result says which).
    bool step(long records);
    bool finished() const { return finished_; }
    const ExportResult& result() const { return result_; }

private:
    bool pass(); // the piece so far to `write`
    ExportOptions options_;
    ExportWrite write_;
    std::string piece_;
    bool started_ = false;
    bool finished_ = false;
    ExportResult result_;
};

} // namespace exchange
