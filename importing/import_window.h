#pragma once
// The import window with what it shows: the file as read with the choices
// made so far, its columns and the fields they go to, and a preview of the
// addresses as the record will store them. Every choice the user changes
// reads the file again with it, and the window follows; what the file
// holds is counted once for each reading, not each time it is shown.

#include "data/adr.h"
#include "definitions/importaddresses_importwindow.h"
#include "exchange/source.h"
#include "exchange/stream.h"
#include "runtime/text/fixed_text.h"
#include "runtime/windows/scrolled_rows.h"
#include "runtime/windows/window.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace importing {

// A column of the file: its number, its heading or first value, its field.
struct ColumnRow {
    std::string number;
    std::string first;
    std::string field;
    std::string column(int column) const { return column == 1 ? number : column == 2 ? first : field; }
};

// An address as the record stores it, which of its fields that cuts and
// the columns of the values it has no room for.
struct PreviewRow {
    std::string cut; // as "Name, PLZ; left out: \"Company\""; empty when nothing is marked
    data::AdrRecord record;
    std::string column(int column) const;
};
// `lostZero`: its postal code looks as if it lost its leading zero, which
// the first column says too, as it names the columns in `leftOut`.
PreviewRow previewOf(const exchange::Address& address, bool lostZero = false,
                     const std::vector<std::string>& leftOut = {});

// How many times import windows have gone through all the addresses of
// their files, reading or counting them.
long wholePasses();

// The window holds the file as a stream, never its addresses: a pass over
// it counts them and takes a mark every few hundred, from which the
// preview reads the rows it shows.
struct ImportWindow {
    // Refused when the file does not read to its end.
    ImportWindow(std::string path, exchange::AddressStream stream);

    std::string path;
    exchange::SourceChoices choices;
    std::optional<exchange::AddressStream> stream; // the file read with the choices made
    exchange::Source source;                      // what was recognised
    std::string problem; // why the file does not read with the choices made
    // Counted once each time the file is read.
    long addressTotal = 0;
    long namelessTotal = 0;
    long cutCount = 0;
    long lostZeroCount = 0;
    long withoutAddressCount = 0; // no street, postal code or city
    exchange::LeftOutCount leftOutCount; // values the addresses have no room for
    std::vector<exchange::AddressStream::Mark> marks;

    rt::Text<255> fileLine;
    rt::Text<20> encoding;
    rt::Text<20> separator;
    std::int32_t headerRow = 0;
    rt::Text<20> field;
    std::int32_t skipExisting = 0;
    std::int32_t leaveOut = 1; // the addresses without street, postal code or city
    rt::Text<160> countLine;
    rt::Queue<ColumnRow> columns;
    rt::Queue<PreviewRow> preview;
    rt::ScrolledRows columnsAt;
    rt::ScrolledRows previewAt;

    rt::Window window;

    bool readable() const { return problem.empty(); }
    bool csv() const { return source.format == exchange::Format::Csv; }
    // The mapping as the user has it: chosen, else recognised.
    exchange::Mapping mapping() const { return choices.mapping ? *choices.mapping : source.mapping; }
    // The columns the file has; the mapping's own where it has no rows.
    int columnCount() const;
    int addressCount() const { return static_cast<int>(addressTotal); }
    // The stream at its first address, for the import.
    exchange::AddressStream& addresses();

    // Everything the window shows, from the file as read now.
    void showAll();
    void showColumns();
    void showPreview();

    // The user changed a choice, now in its variable: the file is read
    // again with it.
    void chooseEncoding();
    void chooseSeparator();
    void chooseHeaderRow();
    void chooseField();
    // Whether the addresses without street, postal code or city go in.
    void chooseLeaveOut();

private:
    void rereadAndShow();
    void countAddresses();
    void readAt(int index, exchange::Address& address);
    int nextIndex_ = -1; // of the address the stream is at, -1 when unknown
    void showCount();
};

} // namespace importing
