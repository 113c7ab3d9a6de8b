// CSV read from whatever bytes the fuzzer makes, and written and read back.
// Byte 0 chooses the choices (bits 0-1 the separator, bits 2-4 the
// encoding, bit 5 a header row of the record's fields); the rest is the
// file. Every address read must be UTF-8, and the same again after a seek
// back to the mark taken before it; and a row of the file's first
// cells, cleaned as the import cleans them, written as CSV and read again
// must come back the same.

#include "exchange/csv.h"
#include "exchange/mapping.h"
#include "exchange/stream.h"
#include "fuzz/exchange_fuzz.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using fuzzing::check;

void readAsAFile(const std::string& bytes, uint8_t choice)
{
    exchange::SourceChoices choices;
    constexpr char separators[] = {0, ',', ';', '\t'};
    if (separators[choice & 3] != 0)
        choices.separator = separators[choice & 3];
    const int encoding = (choice >> 2) & 7;
    if (encoding < 6)
        choices.encoding = static_cast<exchange::Encoding>(encoding);
    if (choice & 0x20)
        choices.mapping = exchange::Mapping(true, {exchange::Field::Name, exchange::Field::Zusatz,
                                                   exchange::Field::Strasse, exchange::Field::Plz,
                                                   exchange::Field::Ort});
    try {
        exchange::AddressStream stream = exchange::AddressStream::ofBytes(bytes, choices);
        fuzzing::readThroughAndBack(stream);
    } catch (const exchange::RefusedFile&) {
    }
}

void writeAndReadBack(const std::string& bytes)
{
    // Cells split at 0x1F; the import's own cleaning first.
    std::vector<std::string> cells(1);
    for (const char c : bytes) {
        if (c == '\x1F')
            cells.emplace_back();
        else
            cells.back().push_back(c);
    }
    bool any = false;
    for (auto& cell : cells) {
        cell = exchange::oneLine(cell);
        any = any || !cell.empty();
    }
    for (const char separator : {',', ';', '\t'}) {
        std::string text;
        exchange::appendCsvRow(text, cells, separator);
        const exchange::Rows rows = exchange::readCsv(text, separator);
        if (!any && cells.size() == 1) {
            check(rows.empty());
            continue;
        }
        check(rows.size() == 1);
        if (rows.size() != 1)
            continue;
        // Blanks around an unquoted cell are layout; a quoted cell keeps them.
        check(rows.front() == cells);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzing::withChoice(data, size, [](uint8_t choice, const std::string& bytes) {
        readAsAFile(bytes, choice);
        writeAndReadBack(bytes);
    });
}
