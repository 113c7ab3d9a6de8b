/*
 * Turns rows of table cells into addresses. guessMapping reads the first row and decides which
 * field and address group each column feeds. That mapping, or one the user chose, goes to
 * applyMapping, which refuses it when no column can give a name and hands each data row to
 * addressOf. There oneLine cleans the cells, the address parts are gathered by group, one group is
 * picked, and gaps in the name and addition are filled from the remaining cells. Nothing is kept
 * between calls, so addressOf can also be called row by row.
 */
#include "exchange/mapping.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace exchange {

// Bytes are compared as unsigned, so the bytes of UTF-8 letters, above 0x7F, are not mistaken for
// control characters. "Main St \r\nApt 4\n" becomes "Main St, Apt 4".
std::string oneLine(std::string_view value)
{
    // Most values hold no control character: only their trailing blanks go.
    if (std::none_of(value.begin(), value.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
        const auto last = value.find_last_not_of(' ');
        return std::string(value.substr(0, last == std::string_view::npos ? 0 : last + 1));
    }
    // Line breaks at either end are dropped; blanks at the start are kept,
    // as the form keeps them.
    const auto first = value.find_first_not_of("\r\n");
    // A value of nothing but line breaks ends here; substr would throw on npos.
    if (first == std::string_view::npos)
        return {};
    value = value.substr(first, value.find_last_not_of("\r\n") - first + 1);
    std::string line;
    for (size_t at = 0; at < value.size(); ++at) {
        const char c = value[at];
        if (c == '\r' || c == '\n') {
            // A CR LF pair is one break and gives one comma, not two.
            if (c == '\r' && at + 1 < value.size() && value[at + 1] == '\n')
                ++at;
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            line += ", ";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            line.push_back(' ');
        } else {
            line.push_back(c);
        }
    }
    const auto last = line.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : line.substr(0, last + 1);
}

namespace {

// The separator goes in only between two non-empty parts, so a missing middle name leaves no
// double blank.
std::string joined(const std::string& a, const std::string& b, const char* between = " ")
{
    return a.empty() || b.empty() ? a + b : a + between + b;
}

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

// The parts of one group's address in a row.
struct Parts {
    std::string strasse, street2, number, plz, ort, plzOrt;
    // A group gets its entry as soon as a row has a cell for it, even an empty one, so this tells
    // a filled group from a merely mapped one.
    bool any() const
    {
        return !strasse.empty() || !street2.empty() || !number.empty() || !plz.empty() || !ort.empty() ||
               !plzOrt.empty();
    }
};

bool partOfAddress(Field field)
{
    return field == Field::Strasse || field == Field::Street2 || field == Field::HouseNumber ||
           field == Field::Plz || field == Field::Ort || field == Field::PlzOrt;
}

// "12345 Berlin": the leading code of four or five digits, then the city.
void splitPlzOrt(const std::string& value, std::string& plz, std::string& ort)
{
    size_t digits = 0;
    while (digits < value.size() && digit(value[digits]))
        ++digits;
    // "1234567 X" has too many digits and "12345X" no blank after them, so both count as a city;
    // "12345" alone gives a code and no city.
    if ((digits == 4 || digits == 5) && (digits == value.size() || value[digits] == ' ')) {
        // Only empty targets are filled: a code or city from its own column wins over the combined
        // one.
        if (plz.empty())
            plz = value.substr(0, digits);
        const auto city = value.find_first_not_of(' ', digits);
        if (ort.empty() && city != std::string::npos)
            ort = value.substr(city);
    } else if (ort.empty()) {
        ort = value;
    }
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
            for (size_t column = 0; heading && column < columns.size(); ++column)
                taken = taken || (columns[column] == heading->field && groups[column] == heading->group &&
                                  heading->field != Field::None);
            // An unknown or repeated heading still gets an entry, None, because columns and groups
            // are matched to cells by position.
            columns.push_back(heading && !taken ? heading->field : Field::None);
            groups.push_back(heading && !taken ? heading->group : PLAIN);
            // One recognised heading is enough to make the row a header, even if its column ends
            // up as None.
            known = known || heading.has_value();
        }
        if (known) {
            mapping.headerRow = true;
            mapping.columns = std::move(columns);
            mapping.groups = std::move(groups);
            return mapping;
        }
    }
    // No heading was recognised, so headerRow stays false and the first row is read as data. The
    // groups stay empty, which Mapping::group reads as PLAIN.
    mapping.columns = {Field::Name, Field::Zusatz, Field::Strasse, Field::Plz, Field::Ort};
    return mapping;
}

// Any one part of a name is enough, or the company, since addressOf can build the name from each
// of them.
bool mapsName(const Mapping& mapping)
{
    for (const Field field : mapping.columns)
        if (field == Field::Name || field == Field::FirstName || field == Field::LastName ||
            field == Field::MiddleName || field == Field::Company)
            return true;
    return false;
}

// A house number or second street line alone does not count.
bool mapsAddress(const Mapping& mapping)
{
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

Address addressOf(const std::vector<std::string>& cells, const Mapping& mapping)
{
    Address address;
    std::string first, middle, last, company;
    // The groups in the order they are taken; few in any file.
    std::vector<std::pair<int, Parts>> groups;
    // Keeps the groups sorted by number, so PLAIN, if present, is at the front, which the code
    // below relies on. An insertion can move the entries, so a returned reference holds only until
    // the next call.
    const auto partsOf = [&groups](int group) -> Parts& {
        auto at = groups.begin();
        while (at != groups.end() && at->first < group)
            ++at;
        if (at == groups.end() || at->first != group)
            at = groups.insert(at, {group, Parts{}});
        return at->second;
    };
    const auto& columns = mapping.columns;
    // Stops at the shorter of the two: a short row leaves its missing fields empty, and cells
    // beyond the mapping are ignored.
    for (size_t column = 0; column < cells.size() && column < columns.size(); ++column) {
        const Field field = columns[column];
        if (field == Field::None)
            continue;
        std::string value = oneLine(cells[column]);
        if (partOfAddress(field)) {
            Parts& parts = partsOf(mapping.group(column));
            std::string& part = field == Field::Strasse       ? parts.strasse
                                : field == Field::Street2     ? parts.street2
                                : field == Field::HouseNumber ? parts.number
                                : field == Field::Plz         ? parts.plz
                                : field == Field::Ort         ? parts.ort
                                                              : parts.plzOrt;
            // If a mapping names the same field and group twice, the later column replaces the
            // earlier, even with an empty value; guessMapping produces no such pair.
            part = std::move(value);
            continue;
        }
        switch (field) {
        case Field::Name: address.name = std::move(value); break;
        case Field::Zusatz: address.zusatz = std::move(value); break;
        case Field::FirstName: first = std::move(value); break;
        case Field::MiddleName: middle = std::move(value); break;
        case Field::LastName: last = std::move(value); break;
        case Field::Company: company = std::move(value); break;
        default: break;
        }
    }
    if (address.name.empty())
        address.name = joined(joined(first, middle), last);
    // The first group that holds an address; plain columns beside groups
    // come last (Outlook's German "Ort" is the office's location), and a
    // plain house number serves a group that has none of its own.
    Parts* found = nullptr;
    // With several groups the first pass skips PLAIN and the second takes it. Given a plain city,
    // an empty HOME and a filled BUSINESS, BUSINESS is chosen.
    const bool plainFirst = groups.size() == 1;
    for (const bool plain : {plainFirst, !plainFirst}) {
        for (auto& [group, parts] : groups)
            if ((group == PLAIN) == plain && parts.any() && !found)
                found = &parts;
    }
    Parts chosen;
    if (found) {
        // A plain house number serves a group without one: taken before the group is.
        if (found->number.empty() && groups.front().first == PLAIN)
            found->number = groups.front().second.number;
        chosen = std::move(*found);
    } else if (!groups.empty() && groups.front().first == PLAIN) {
        chosen.number = groups.front().second.number;
    }
    // Street "Hauptstr." and number "5" give "Hauptstr. 5".
    address.strasse = chosen.number.empty() ? std::move(chosen.strasse) : joined(chosen.strasse, chosen.number);
    address.plz = std::move(chosen.plz);
    address.ort = std::move(chosen.ort);
    // Runs after the separate code and city are set, so that it fills only what they left empty.
    if (!chosen.plzOrt.empty())
        splitPlzOrt(chosen.plzOrt, address.plz, address.ort);
    // The company is cleared once it serves as the name, so it is not repeated as the addition and
    // the second street line can take that place.
    if (address.name.empty()) {
        address.name = company;
        company.clear();
    }
    // An addition from its own column comes first, then a company that differs from the name, then
    // the chosen group's second street line.
    if (address.zusatz.empty())
        address.zusatz = !company.empty() && company != address.name ? company : chosen.street2;
    return address;
}

std::vector<Address> applyMapping(const std::vector<std::vector<std::string>>& rows, const Mapping& mapping,
                                  long* nameless)
{
    // Checked before any row is read, so a refused mapping yields no partial result.
    if (!mapsName(mapping))
        refuseWithoutName();
    std::vector<Address> addresses;
    long empty = 0;
    for (size_t row = mapping.headerRow ? 1 : 0; row < rows.size(); ++row) {
        Address address = addressOf(rows[row], mapping);
        // Only a row equal to a blank Address is dropped; one with a city but no name is kept.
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
