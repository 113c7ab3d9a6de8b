/*
 * Turns an open address stream into the rows and lines a window shows, holding counts and marks
 * instead of the addresses themselves. A counting pass runs through the stream, totals what the
 * preview flags and drops a mark at intervals; preview rows are then read by seeking to the
 * nearest mark. The choose functions copy the window variable into the choices, and where that
 * changes how the file reads, the stream is opened anew, counted again and shown. A refusal after
 * the window is built ends up in the problem text, which empties the preview, disables OK and
 * takes the place of the count.
 */
#include "importing/import_window.h"

#include "exchange/stream.h"
#include "exchange/transfer.h"
#include "runtime/text/counted.h"
#include "runtime/text/utf8.h"

#include <algorithm>
#include <array>
#include <utility>

namespace importing {

using namespace exchange;
using namespace defs::IMPORTADDRESSES_IMPORTWINDOW_EQUATES;

namespace {

// The field choices' texts, in the order of the definition's choices.
constexpr std::array<std::pair<Field, const char*>, 15> FIELD_TEXTS = {{
    {Field::None, "(not imported)"},
    {Field::Name, "Name"},
    {Field::Zusatz, "Zusatz"},
    {Field::Strasse, "Strasse"},
    {Field::Plz, "PLZ"},
    {Field::Ort, "Ort"},
    {Field::FirstName, "Vorname"},
    {Field::LastName, "Nachname"},
    {Field::HouseNumber, "Hausnummer"},
    {Field::Company, "Firma"},
    {Field::PlzOrt, "PLZ und Ort"},
    {Field::MiddleName, "Weitere Vornamen"},
    {Field::Street2, "Strasse 2"},
    {Field::Title, "Titel"},
    {Field::Suffix, "Namenszusatz"},
}};

constexpr std::array<std::pair<char, const char*>, 3> SEPARATOR_TEXTS = {{
    {',', "Comma"},
    {';', "Semicolon"},
    {'\t', "Tab"},
}};

// A choice's text for a value, and back; the first entry where none fits.
template <class Value, size_t N>
std::string textOf(const std::array<std::pair<Value, const char*>, N>& texts, Value value)
{
    for (const auto& [v, text] : texts)
        if (v == value)
            return text;
    return texts.front().second;
}

template <class Value, size_t N>
Value valueOf(const std::array<std::pair<Value, const char*>, N>& texts, const std::string& text)
{
    for (const auto& [value, t] : texts)
        if (text == t)
            return value;
    // For fields this is "(not imported)" and for separators the comma, so a text that matches
    // nothing still gives a usable value.
    return texts.front().first;
}

std::string fieldText(Field field)
{
    return textOf(FIELD_TEXTS, field);
}

// Shared by all import windows. Building a window adds one for its count; a changed choice that
// reads the file again adds two, one for opening the stream and one for counting, or just one when
// the opening is refused.
long passes = 0;

// The preview's mark of an address that is not imported.
constexpr const char* LEFT_OUT = "left out";
// The characters the line above OK shows.
constexpr size_t SHOWN_COUNT = 100;

// Addresses between two marks of the preview.
constexpr int MARK_EVERY = 256;

} // namespace

long wholePasses()
{
    return passes;
}

std::string PreviewRow::column(int column) const
{
    switch (column) {
    case 1: return cut;
    case 2: return record.NAME.clip();
    case 3: return record.ZUSATZ.clip();
    case 4: return record.STRASSE.clip();
    case 5: return record.PLZ.clip();
    default: return record.ORT.clip();
    }
}

// Stores the address in a record first and then compares what the record gives back with what went
// in, so the widths of the record's fields alone decide what is marked as cut.
PreviewRow previewOf(const Address& address, bool lostZero, const std::vector<std::string>& leftOut)
{
    PreviewRow row;
    row.record.NAME = address.name;
    row.record.ZUSATZ = address.zusatz;
    row.record.STRASSE = address.strasse;
    row.record.PLZ = address.plz;
    row.record.ORT = address.ort;
    const std::pair<const rt::FixedText*, const std::string*> fields[] = {
        {&row.record.NAME, &address.name},       {&row.record.ZUSATZ, &address.zusatz},
        {&row.record.STRASSE, &address.strasse}, {&row.record.PLZ, &address.plz},
        {&row.record.ORT, &address.ort},
    };
    // Same order as the pairs above: the loop names a cut field by its index.
    const char* const names[] = {"Name", "Zusatz", "Strasse", "PLZ", "Ort"};
    for (size_t i = 0; i < std::size(fields); ++i) {
        if (fields[i].first->clip() == *fields[i].second)
            continue;
        if (!row.cut.empty())
            row.cut += ", ";
        row.cut += names[i];
    }
    // Joins the list of cut fields: with a cut name and a lost zero the mark reads "Name, PLZ:
    // leading 0?", and without a cut field just "PLZ: leading 0?".
    if (lostZero)
        row.cut += row.cut.empty() ? "PLZ: leading 0?" : ", PLZ: leading 0?";
    if (!leftOut.empty())
        row.cut += (row.cut.empty() ? "" : "; ") + leftOutMark(leftOut);
    return row;
}

// The source is taken from the member stream, not from the parameter, which has been moved from by
// then; this relies on the stream being declared before the source. The window is handed pointers
// to the members it shows.
ImportWindow::ImportWindow(std::string path_, AddressStream stream_)
    : path(std::move(path_)), stream(std::move(stream_)), source(stream->source()),
      window(defs::IMPORTADDRESSES_IMPORTWINDOW, {{FILENAME, &fileLine},
                                                  {ENCODING, &encoding},
                                                  {SEPARATOR, &separator},
                                                  {HEADERROW, &headerRow},
                                                  {COLUMNS, &columns},
                                                  {FIELD, &field},
                                                  {PREVIEW, &preview},
                                                  {SKIPEXISTING, &skipExisting},
                                                  {LEAVEOUT, &leaveOut},
                                                  {COUNT, &countLine}})
{
    countAddresses();
    // The count catches a refusal and keeps its message, which suits a window already open. Here
    // it is thrown again, so that no window is built for a file that fails partway.
    if (!problem.empty())
        throw RefusedFile{problem};
}

// Needs a stream, so call it only while the file is readable. Reads made by the caller do not move
// nextIndex_, so no preview row may be read until the stream is rewound again.
AddressStream& ImportWindow::addresses()
{
    stream->rewind();
    nextIndex_ = 0;
    return *stream;
}

// Rows asked for in sequence simply read on. Any other row starts from the mark before it: row 600
// seeks to mark 2, which stands before address 512, and skips 88 addresses.
void ImportWindow::readAt(int index, Address& address)
{
    address = Address{};
    try {
        if (index != nextIndex_) {
            const auto mark = static_cast<size_t>(index / MARK_EVERY);
            stream->seek(marks.at(mark));
            for (int skip = index % MARK_EVERY; skip > 0; --skip)
                stream->next(address);
        }
        // With -1 no index matches, so the next row is found through its mark and not from an
        // unknown position.
        nextIndex_ = stream->next(address) ? index + 1 : -1;
    } catch (const RefusedFile&) {
        // The file changed on disk since it was counted: the row stays empty.
        address = Address{};
        nextIndex_ = -1;
    }
}

// The longest row counts, since rows may differ in length: rows of 3, 5 and 4 values give 5
// columns.
int ImportWindow::columnCount() const
{
    size_t count = 0;
    for (const auto& row : source.rows)
        count = std::max(count, row.size());
    return static_cast<int>(source.rows.empty() ? mapping().columns.size() : count);
}

void ImportWindow::showColumns()
{
    const Mapping shown = mapping();
    columnsAt.show(window, COLUMNS, columns, csv() ? columnCount() : 0, [&](int index) {
        const size_t column = static_cast<size_t>(index);
        ColumnRow row;
        row.number = std::to_string(index + 1);
        if (!source.rows.empty() && column < source.rows.front().size())
            row.first = oneLine(source.rows.front()[column]);
        // The mapping may be shorter than the file's widest row; columns past its end are shown as
        // not imported.
        row.field = fieldText(column < shown.columns.size() ? shown.columns[column] : Field::None);
        return row;
    });
    const size_t chosen = static_cast<size_t>(columnsAt.chosen());
    field = fieldText(chosen < shown.columns.size() ? shown.columns[chosen] : Field::None);
}

void ImportWindow::showPreview()
{
    // An unreadable file gets no rows, so the stream, which may then be empty, is not touched.
    previewAt.show(window, PREVIEW, preview, readable() ? addressCount() : 0,
                   [&](int index) {
                       Address address;
                       readAt(index, address);
                       // The stream's left-out values belong to the address it read last, so they
                       // are used only when nextIndex_ shows that this row was really read.
                       PreviewRow row = previewOf(address, lostLeadingZero(source, address),
                                                  nextIndex_ == index + 1 ? stream->leftOut() : std::vector<std::string>());
                       // Replaces the marks for cuts and lost zeros, which do not matter for an
                       // address that stays out.
                       if (leaveOut != 0 && !hasPostalAddress(address))
                           row.cut = LEFT_OUT;
                       return row;
                   });
}

// Does not clear an earlier problem; the caller does that before. A refusal midway drops the total
// and the marks, so nothing of a half-read file is offered.
void ImportWindow::countAddresses()
{
    ++passes;
    addressTotal = namelessTotal = cutCount = lostZeroCount = withoutAddressCount = 0;
    leftOutCount = {};
    marks.clear();
    if (!stream)
        return;
    stream->rewind();
    Address address;
    try {
        for (;;) {
            // Taken before the address is read, so mark n stands in front of address n times 256,
            // as readAt expects.
            if (addressTotal % MARK_EVERY == 0)
                marks.push_back(stream->mark());
            if (!stream->next(address))
                break;
            ++addressTotal;
            cutCount += wouldBeCut(address) ? 1 : 0;
            lostZeroCount += lostLeadingZero(source, address) ? 1 : 0;
            withoutAddressCount += hasPostalAddress(address) ? 0 : 1;
            leftOutCount.add(stream->leftOut());
        }
        namelessTotal = stream->nameless();
    } catch (const RefusedFile& refused) {
        problem = refused.message;
        addressTotal = 0;
        marks.clear();
    }
    // The preview's first row can then be read without seeking.
    stream->rewind();
    nextIndex_ = 0;
}

void ImportWindow::showCount()
{
    if (!readable()) {
        countLine = problem;
        return;
    }
    std::string line;
    // With 10 addresses, 3 of them without a postal address, the line says 7 to import and 3 left
    // out; with the option off it says 10 to import, 3 of them without.
    const bool leavingOut = leaveOut != 0 && withoutAddressCount > 0;
    const bool namesOnly = csv() && !mapping().columns.empty() && !mapsAddress(mapping());
    if (namesOnly && !leavingOut)
        line = "No street, postal code or city column is recognised: only names would be imported. ";
    line += rt::counted(addressCount() - (leavingOut ? withoutAddressCount : 0), "address", "addresses") + " to import";
    if (cutCount > 0)
        line += ", " + std::to_string(cutCount) + " with a field cut (marked in the preview)";
    if (lostZeroCount > 0)
        line += ", " + std::to_string(lostZeroCount) + " with a postal code that may have lost its leading 0 (marked)";
    if (namelessTotal > 0)
        line += "; " + rt::counted(namelessTotal, "entry", "entries") + " with neither name nor address left out";
    if (leftOutCount.values() > 0) {
        // By their columns where the line shows them, else how many.
        const std::string values = "; " + rt::counted(leftOutCount.values(), "value", "values") + " left out (marked)";
        const std::string named = line + values + ": " + leftOutCount.listed();
        // Measured in code points, so an umlaut counts as one character, and with everything
        // already in the line, not the list alone.
        line = rt::toCodePoints(named).size() <= SHOWN_COUNT ? named : line + values;
    }
    if (leavingOut)
        line += "; " + std::to_string(withoutAddressCount) + " without street, postal code or city left out";
    else if (withoutAddressCount > 0 && !namesOnly)
        line += "; " + std::to_string(withoutAddressCount) + " of them without street, postal code or city";
    if (csv() && !source.leftOut.empty()) {
        // The columns by name where the line has room, else how many.
        const std::string named = line + "; not imported: " + listed(source.leftOut) + ".";
        // 160 is also the size countLine is declared with.
        if (rt::toCodePoints(named).size() <= 160) {
            countLine = named;
            return;
        }
        line += "; " + rt::counted(static_cast<long>(source.leftOut.size()), "column", "columns") +
                " not imported (see Columns)";
    }
    countLine = line + ".";
}

void ImportWindow::showAll()
{
    fileLine = "File: " + path + (csv() ? "  (CSV)" : "  (vCard)");
    // What the user chose stays shown even when the file does not read with it.
    encoding = encodingName(choices.encoding.value_or(source.encoding));
    separator = textOf(SEPARATOR_TEXTS, choices.separator.value_or(source.separator));
    // Set from the mapping in force, so the box also follows a heading row that was recognised and
    // not chosen.
    headerRow = mapping().headerRow ? 1 : 0;
    for (int equate : {SEPARATOR_PROMPT, SEPARATOR, HEADERROW, COLUMNS_PROMPT, COLUMNS, FIELD_PROMPT, FIELD})
        window.set(equate, rt::Property::Disabled, csv() ? 0 : 1);
    window.set(OK, rt::Property::Disabled, readable() ? 0 : 1);
    showColumns();
    showPreview();
    showCount();
    window.display();
}

void ImportWindow::chooseLeaveOut()
{
    showPreview();
    showCount();
    window.display();
}

// When opening is refused, the optional stream is left empty while the source keeps what the last
// successful opening recognised, so the window still has columns and a format to show. The problem
// is cleared before counting, because counting may set it again.
void ImportWindow::rereadAndShow()
{
    ++passes;
    try {
        stream.emplace(path, choices);
        source = stream->source();
        problem.clear();
        countAddresses();
    } catch (const RefusedFile& refused) {
        problem = refused.message;
    }
    showAll();
}

void ImportWindow::chooseEncoding()
{
    const auto chosen = encodingByName(encoding.clip());
    const bool changed = chosen != choices.encoding.value_or(source.encoding);
    choices.encoding = chosen;
    // An unreadable file is tried again even with the same encoding.
    if (changed || !readable())
        rereadAndShow();
}

void ImportWindow::chooseSeparator()
{
    const char chosen = valueOf(SEPARATOR_TEXTS, separator.clip());
    if (chosen == choices.separator.value_or(source.separator) && readable()) {
        choices.separator = chosen;
        return;
    }
    // Other columns: their fields are recognised anew.
    choices.separator = chosen;
    // The old mapping goes by column position, which means nothing once the rows are split
    // differently.
    choices.mapping.reset();
    columnsAt.reset();
    rereadAndShow();
}

void ImportWindow::chooseHeaderRow()
{
    Mapping changed = mapping();
    if (changed.headerRow == (headerRow != 0))
        return;
    changed.headerRow = headerRow != 0;
    // Stores the whole mapping, fields included: from here on the chosen mapping counts instead of
    // the recognised one, until another separator drops it.
    choices.mapping = changed;
    rereadAndShow();
}

void ImportWindow::chooseField()
{
    Mapping changed = mapping();
    const size_t chosen = static_cast<size_t>(columnsAt.chosen());
    if (changed.columns.size() <= chosen)
        changed.columns.resize(chosen + 1, Field::None);
    const Field chosenField = valueOf(FIELD_TEXTS, field.clip());
    if (changed.columns[chosen] == chosenField)
        return;
    // A field comes from one column: the column that had it gives it up.
    if (chosenField != Field::None)
        std::replace(changed.columns.begin(), changed.columns.end(), chosenField, Field::None);
    // Must follow the replacement, which would otherwise clear this column too. If column 1 was
    // Name and column 3 is now set to Name, column 1 becomes not imported and column 3 holds Name.
    changed.columns[chosen] = chosenField;
    choices.mapping = changed;
    rereadAndShow();
}

} // namespace importing
