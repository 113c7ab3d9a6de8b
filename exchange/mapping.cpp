/*
 * Turns the rows of a table into addresses. guessMapping reads the first row and decides which
 * field and which address group each column feeds; applyMapping then runs addressOf over the rows
 * below the header and drops those that give nothing. addressOf works in stages: it gathers the
 * cells into pieces that remember their column, builds the name, chooses one group as the address,
 * hands the street lines to placeLines, and splits a joint code and city last. Values that find no
 * place are reported by column through LeftOut. Nothing is kept between calls, so a Mapping can be
 * reused for many rows.
 */
#include "exchange/mapping.h"

#include "exchange/address_lines.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace exchange {

// Flattens a cell to a single line. "Hof 3 \r\nBerlin\n" loses its last break, then the blank
// before the inner break, and comes out as "Hof 3, Berlin".
std::string oneLine(std::string_view value)
{
    // Most values hold no control character: only their trailing blanks go.
    if (std::none_of(value.begin(), value.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
        const auto last = value.find_last_not_of(' ');
        // A value of blanks alone gives npos here and becomes the empty string.
        return std::string(value.substr(0, last == std::string_view::npos ? 0 : last + 1));
    }
    // Line breaks at either end are dropped; blanks at the start are kept,
    // as the form keeps them.
    const auto first = value.find_first_not_of("\r\n");
    if (first == std::string_view::npos)
        return {};
    value = value.substr(first, value.find_last_not_of("\r\n") - first + 1);
    std::string line;
    for (size_t at = 0; at < value.size(); ++at) {
        const char c = value[at];
        if (c == '\r' || c == '\n') {
            // CR LF is one break; without the skip it would add the comma twice.
            if (c == '\r' && at + 1 < value.size() && value[at + 1] == '\n')
                ++at;
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            line += ", ";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            // Tabs and other control characters become blanks, so the words on either side stay
            // apart.
            line.push_back(' ');
        } else {
            line.push_back(c);
        }
    }
    // Trimmed again at the end, since a control character there has just become a blank.
    const auto last = line.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : line.substr(0, last + 1);
}

namespace {

std::string joined(const std::string& a, const std::string& b, const char* between = " ")
{
    return a.empty() || b.empty() ? a + b : a + between + b;
}

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

// Control characters count as blank too, and so does empty text. The cast keeps the bytes of
// umlauts, which are negative where char is signed, from passing as blank.
bool blank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// The parts of one group's address in a row.
struct Parts {
    Piece strasse, street2, number, plz, ort, plzOrt;
    bool any() const
    {
        // The streets are held as raw cells and need the blank test; the other parts have been
        // through oneLine, which has already cut their trailing blanks.
        return !blank(strasse.text) || !blank(street2.text) || !number.text.empty() || !plz.text.empty() ||
               !ort.text.empty() || !plzOrt.text.empty();
    }
};

bool partOfAddress(Field field)
{
    return field == Field::Strasse || field == Field::Street2 || field == Field::HouseNumber ||
           field == Field::Plz || field == Field::Ort || field == Field::PlzOrt;
}

// Collects the columns whose values the address has no room for.
class LeftOut {
public:
    // A null vector is allowed: values are then dropped without a record.
    explicit LeftOut(std::vector<size_t>* columns) : columns_(columns) {}
    void value(const Piece& value)
    {
        if (columns_ && !blank(value.text))
            columns_->push_back(value.from);
    }
    // The house number is asked about separately, because the chosen address may borrow it from a
    // group that is otherwise left out.
    void group(const Parts& parts, bool numberTaken)
    {
        for (const Piece* v : {&parts.strasse, &parts.street2, &parts.plz, &parts.ort, &parts.plzOrt})
            value(*v);
        if (!numberTaken)
            value(parts.number);
    }
    void columns(const std::vector<size_t>& more)
    {
        if (columns_)
            columns_->insert(columns_->end(), more.begin(), more.end());
    }

private:
    std::vector<size_t>* columns_;
};

// A field's value: one that a column before gave it has no room.
void put(Piece& slot, std::string text, size_t column, LeftOut& leftOut)
{
    // An empty cell does not clear what an earlier column gave.
    if (text.empty())
        return;
    // The later column wins. The value it replaces is reported under its own column, which must
    // happen before the slot is overwritten; an empty slot reports nothing.
    leftOut.value(slot);
    slot = {std::move(text), column};
}

// "12345 Berlin": the leading code of four or five digits, then the city.
// Whether all of it is in the address.
bool splitPlzOrt(const std::string& value, std::string& plz, std::string& ort)
{
    size_t digits = 0;
    while (digits < value.size() && digit(value[digits]))
        ++digits;
    // Only a run of exactly four or five digits that ends at a blank or at the end of the value is
    // a code. "123456 Hof" has six, so it goes whole into the city.
    if ((digits == 4 || digits == 5) && (digits == value.size() || value[digits] == ' ')) {
        const std::string code = value.substr(0, digits);
        const auto start = value.find_first_not_of(' ', digits);
        const std::string city = start == std::string::npos ? std::string() : value.substr(start);
        // Values from separate columns take precedence. With plz already "10115" and ort empty,
        // "12345 Berlin" fills in only the city, and the result is false because the code 12345
        // found no place.
        if (plz.empty())
            plz = code;
        if (ort.empty())
            ort = city;
        return plz == code && (city.empty() || ort == city);
    }
    if (ort.empty())
        ort = value;
    return ort == value;
}

} // namespace

Mapping guessMapping(const std::vector<std::vector<std::string>>& rows)
{
    Mapping mapping;
    if (!rows.empty()) {
        std::vector<Field> columns;
        std::vector<int> groups;
        bool known = false;
        for (const auto& cell : rows.front()) {
            const auto heading = headingFor(cell);
            // A field of a group takes the first column that names it.
            bool taken = false;
            // The same field may appear once in each group. A repeat within a group becomes None,
            // so addressOf skips its cells without reporting them.
            for (size_t column = 0; heading && column < columns.size(); ++column)
                taken = taken || (columns[column] == heading->field && groups[column] == heading->group &&
                                  heading->field != Field::None);
            columns.push_back(heading && !taken ? heading->field : Field::None);
            groups.push_back(heading && !taken ? heading->group : PLAIN);
            // A heading that is recognised but yields None, such as a repeat, still marks the row
            // as a header.
            known = known || heading.has_value();
        }
        // "Name" beside a first name, and no last name, is the surname.
        const auto has = [&columns](Field field) { return std::find(columns.begin(), columns.end(), field) != columns.end(); };
        // Runs after all headings are read, because the first name may stand to the right of
        // "Name".
        if (has(Field::FirstName) && !has(Field::LastName))
            for (size_t column = 0; column < columns.size(); ++column)
                if (columns[column] == Field::Name && namesTheName(rows.front()[column]))
                    columns[column] = Field::LastName;
        if (known) {
            mapping.headerRow = true;
            mapping.columns = std::move(columns);
            mapping.groups = std::move(groups);
            return mapping;
        }
    }
    // Also reached for a table without rows. headerRow stays false, so the first row is read as
    // data, and the empty groups make each column PLAIN.
    mapping.columns = {Field::Name, Field::Zusatz, Field::Strasse, Field::Plz, Field::Ort};
    return mapping;
}

bool mapsName(const Mapping& mapping)
{
    // A company suffices, since addressOf uses it as the name when no person is named.
    for (const Field field : mapping.columns)
        if (field == Field::Name || field == Field::FirstName || field == Field::LastName ||
            field == Field::MiddleName || field == Field::Company)
            return true;
    return false;
}

bool mapsAddress(const Mapping& mapping)
{
    // A house number or second street column alone does not count.
    for (const Field field : mapping.columns)
        if (field == Field::Strasse || field == Field::Plz || field == Field::Ort || field == Field::PlzOrt)
            return true;
    return false;
}

void refuseWithoutName()
{
    throw RefusedFile{"No column holds the name. Columns are recognised by the headings Name, Zusatz, "
                      "Strasse, PLZ and Ort (or Name, Street, Postal code, City)."};
}

Address addressOf(const std::vector<std::string>& cells, const Mapping& mapping, std::vector<size_t>* leftOutColumns)
{
    LeftOut leftOut(leftOutColumns);
    Piece whole, zusatz, title, first, middle, last, suffix, company;
    // The groups in the order they are taken; few in any file.
    std::vector<std::pair<int, Parts>> groups;
    // Finds a group or inserts it so that the list stays sorted by number. An insert can move the
    // other entries, so a returned reference holds only until the next call; the loop below
    // fetches it anew for each cell.
    const auto partsOf = [&groups](int group) -> Parts& {
        auto at = groups.begin();
        while (at != groups.end() && at->first < group)
            ++at;
        if (at == groups.end() || at->first != group)
            at = groups.insert(at, {group, Parts{}});
        return at->second;
    };
    const auto& columns = mapping.columns;
    // A row may be shorter or longer than the mapping; only columns present in both are read.
    for (size_t column = 0; column < cells.size() && column < columns.size(); ++column) {
        const Field field = columns[column];
        if (field == Field::None)
            continue;
        if (field == Field::Strasse || field == Field::Street2) {
            // The street keeps its line breaks until its lines are placed.
            Parts& parts = partsOf(mapping.group(column));
            Piece& street = field == Field::Strasse ? parts.strasse : parts.street2;
            // As in put, a blank cell leaves an earlier street in place, but the text is stored
            // unflattened.
            if (!blank(cells[column])) {
                leftOut.value(street);
                street = {cells[column], column};
            }
            continue;
        }
        Piece* slot = nullptr;
        if (partOfAddress(field)) {
            Parts& parts = partsOf(mapping.group(column));
            slot = field == Field::HouseNumber ? &parts.number
                   : field == Field::Plz       ? &parts.plz
                   : field == Field::Ort       ? &parts.ort
                                               : &parts.plzOrt;
        } else {
            slot = field == Field::Name         ? &whole
                   : field == Field::Zusatz     ? &zusatz
                   : field == Field::FirstName  ? &first
                   : field == Field::MiddleName ? &middle
                   : field == Field::LastName   ? &last
                   : field == Field::Title      ? &title
                   : field == Field::Suffix     ? &suffix
                                                : &company;
        }
        put(*slot, oneLine(cells[column]), column, leftOut);
    }
    Address address;
    // The name whole, else of its parts as it is written on a letter; a
    // part that the whole name does not hold has no room.
    const std::initializer_list<const Piece*> nameParts = {&title, &first, &middle, &last, &suffix};
    if (!whole.text.empty()) {
        address.name = std::move(whole.text);
        // A part counts as held when it occurs in the whole name letter for letter: beside "Dr.
        // Anna Weber", first name "Anna" is held and "Eva" is reported. An empty part is found in
        // any string, so it is not reported.
        for (const Piece* part : nameParts)
            if (address.name.find(part->text) == std::string::npos)
                leftOut.value(*part);
    } else {
        // Empty parts add no blank: title "Dr." and last name "Krüger" alone give "Dr. Krüger".
        for (const Piece* part : nameParts)
            address.name = joined(address.name, part->text);
    }
    if (address.name.empty())
        address.name = std::move(company.text);
    // A company that merely repeats the name is cleared, so it does not take up the addition line
    // as well.
    if (company.text == address.name)
        company = {};
    // The first group that holds an address; plain columns beside groups
    // come last (Outlook's German "Ort" is the office's location), and a
    // plain house number serves a group that has none of its own.
    Parts* found = nullptr;
    const bool plainFirst = groups.size() == 1;
    // With several groups, the first pass looks at the numbered ones from low to high and the
    // second at the plain one. If HOME is empty while BUSINESS and PLAIN are filled, BUSINESS is
    // chosen.
    for (const bool plain : {plainFirst, !plainFirst}) {
        for (auto& [group, parts] : groups)
            if ((group == PLAIN) == plain && parts.any() && !found)
                found = &parts;
    }
    // Stands in when no group holds anything, so the steps below need no null check.
    Parts none;
    Parts& chosen = found ? *found : none;
    // PLAIN is the lowest group number, so in the sorted list it can only be at the front. The
    // pointers into the list stay valid because nothing is inserted from here on.
    const Parts* plain = !groups.empty() && groups.front().first == PLAIN ? &groups.front().second : nullptr;
    const bool plainNumber = plain && plain != &chosen && chosen.number.text.empty();
    if (plainNumber)
        chosen.number = plain->number;
    // Groups not chosen are reported value by value, except for a plain house number that was just
    // borrowed.
    for (const auto& [group, parts] : groups)
        if (&parts != &chosen)
            leftOut.group(parts, plainNumber && &parts == plain);

    LinesIn lines;
    // The main street's lines go in ahead of the second column's, each with its column so that
    // placeLines can name those it leaves out.
    appendLines(lines.street, chosen.strasse.text, chosen.strasse.from);
    appendLines(lines.street, chosen.street2.text, chosen.street2.from);
    lines.number = std::move(chosen.number.text);
    lines.zusatz = std::move(zusatz);
    lines.company = std::move(company);
    LinesOut placed = placeLines(std::move(lines));
    address.strasse = std::move(placed.strasse);
    address.zusatz = std::move(placed.zusatz);
    leftOut.columns(placed.leftOut);
    address.plz = std::move(chosen.plz.text);
    address.ort = std::move(chosen.ort.text);
    // Must follow the two assignments above: the joint column fills only what the separate ones
    // left empty.
    if (!chosen.plzOrt.text.empty() && !splitPlzOrt(chosen.plzOrt.text, address.plz, address.ort))
        leftOut.value(chosen.plzOrt);
    // Values were reported stage by stage, not by column. The sort covers the whole vector,
    // including entries the caller had in it before.
    if (leftOutColumns)
        std::sort(leftOutColumns->begin(), leftOutColumns->end()); // in the file's order
    return address;
}

std::vector<Address> applyMapping(const std::vector<std::vector<std::string>>& rows, const Mapping& mapping,
                                  long* nameless)
{
    // Checked before any row is read; on refusal the exception leaves `nameless` unwritten.
    if (!mapsName(mapping))
        refuseWithoutName();
    std::vector<Address> addresses;
    long empty = 0;
    for (size_t row = mapping.headerRow ? 1 : 0; row < rows.size(); ++row) {
        Address address = addressOf(rows[row], mapping);
        // Only a wholly empty address is dropped. A row with a city but no name is kept and not
        // counted.
        if (address == Address{}) {
            ++empty;
            continue;
        }
        addresses.push_back(std::move(address));
    }
    if (nameless)
        *nameless = empty;
    return addresses;
}

} // namespace exchange
