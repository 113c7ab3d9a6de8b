#include "exchange/mapping.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace exchange {

std::string oneLine(std::string_view value)
{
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

// Lower case, without blanks, dots, hyphens and underscores; umlauts and ß
// as they are spelt without them.
std::string normalHeading(std::string_view heading)
{
    std::string normal;
    for (size_t at = 0; at < heading.size(); ++at) {
        const auto b = static_cast<unsigned char>(heading[at]);
        if (b == 0xC3 && at + 1 < heading.size()) {
            const auto next = static_cast<unsigned char>(heading[at + 1]);
            const char* spelt = next == 0x9F                 ? "ss"
                                : next == 0xA4 || next == 0x84 ? "ae"
                                : next == 0xB6 || next == 0x96 ? "oe"
                                : next == 0xBC || next == 0x9C ? "ue"
                                                               : nullptr;
            if (spelt) {
                normal += spelt;
                ++at;
                continue;
            }
        }
        if (b == ' ' || b == '.' || b == '-' || b == '_' || b == '"' || b == '\t')
            continue;
        normal.push_back(static_cast<char>(std::tolower(b)));
    }
    return normal;
}

const std::vector<std::pair<std::string_view, Field>>& headings()
{
    static const std::vector<std::pair<std::string_view, Field>> known = {
        {"name", Field::Name},           {"vollername", Field::Name},       {"fullname", Field::Name},
        {"anzeigename", Field::Name},    {"displayname", Field::Name},      {"empfaenger", Field::Name},
        {"recipient", Field::Name},      {"fn", Field::Name},               {"zusatz", Field::Zusatz},
        {"adresszusatz", Field::Zusatz}, {"zusatzzeile", Field::Zusatz},    {"addition", Field::Zusatz},
        {"additionline", Field::Zusatz}, {"addressline2", Field::Zusatz},   {"address2", Field::Zusatz},
        {"co", Field::Zusatz},           {"c/o", Field::Zusatz},            {"extendedaddress", Field::Zusatz},
        {"strasse", Field::Strasse},     {"str", Field::Strasse},           {"strasseundhausnummer", Field::Strasse},
        {"strassehausnummer", Field::Strasse}, {"street", Field::Strasse},  {"streetaddress", Field::Strasse},
        {"address", Field::Strasse},     {"addressline1", Field::Strasse},  {"address1", Field::Strasse},
        {"adresse", Field::Strasse},     {"anschrift", Field::Strasse},     {"plz", Field::Plz},
        {"postleitzahl", Field::Plz},    {"postalcode", Field::Plz},        {"postcode", Field::Plz},
        {"zip", Field::Plz},             {"zipcode", Field::Plz},           {"ort", Field::Ort},
        {"stadt", Field::Ort},           {"wohnort", Field::Ort},           {"city", Field::Ort},
        {"town", Field::Ort},            {"locality", Field::Ort},          {"vorname", Field::FirstName},
        {"firstname", Field::FirstName}, {"givenname", Field::FirstName},   {"nachname", Field::LastName},
        {"familienname", Field::LastName}, {"lastname", Field::LastName},   {"surname", Field::LastName},
        {"familyname", Field::LastName},
    };
    return known;
}

constexpr std::array<std::pair<std::string_view, Field>, 8> fieldNames = {{
    {"-", Field::None},
    {"name", Field::Name},
    {"zusatz", Field::Zusatz},
    {"strasse", Field::Strasse},
    {"plz", Field::Plz},
    {"ort", Field::Ort},
    {"vorname", Field::FirstName},
    {"nachname", Field::LastName},
}};

} // namespace

std::string fieldName(Field field)
{
    for (const auto& [name, f] : fieldNames)
        if (f == field)
            return std::string(name);
    return "-";
}

std::optional<Field> fieldByName(std::string_view name)
{
    if (auto field = fieldForHeading(name))
        return field;
    if (name == "-")
        return Field::None;
    return std::nullopt;
}

std::optional<Field> fieldForHeading(std::string_view heading)
{
    const std::string normal = normalHeading(heading);
    for (const auto& [known, field] : headings())
        if (known == normal)
            return field;
    return std::nullopt;
}

Mapping guessMapping(const std::vector<std::vector<std::string>>& rows)
{
    Mapping mapping;
    if (!rows.empty()) {
        std::vector<Field> columns;
        bool known = false;
        for (const auto& cell : rows.front()) {
            const auto field = fieldForHeading(cell);
            // A field takes the first column that names it.
            const bool taken = field && std::find(columns.begin(), columns.end(), *field) != columns.end();
            columns.push_back(field && !taken ? *field : Field::None);
            known = known || field.has_value();
        }
        if (known) {
            mapping.headerRow = true;
            mapping.columns = std::move(columns);
            return mapping;
        }
    }
    mapping.columns = {Field::Name, Field::Zusatz, Field::Strasse, Field::Plz, Field::Ort};
    return mapping;
}

std::vector<Address> applyMapping(const std::vector<std::vector<std::string>>& rows, const Mapping& mapping,
                                  long* nameless)
{
    const auto& columns = mapping.columns;
    const auto has = [&columns](Field field) { return std::find(columns.begin(), columns.end(), field) != columns.end(); };
    if (!has(Field::Name) && !has(Field::FirstName) && !has(Field::LastName))
        throw RefusedFile{"No column holds the name. Columns are recognised by the headings Name, Zusatz, "
                          "Strasse, PLZ and Ort (or Name, Street, Postal code, City)."};
    std::vector<Address> addresses;
    long withoutName = 0;
    for (size_t row = mapping.headerRow ? 1 : 0; row < rows.size(); ++row) {
        Address address;
        std::string first;
        std::string last;
        const auto& cells = rows[row];
        for (size_t column = 0; column < cells.size() && column < columns.size(); ++column) {
            const std::string value = oneLine(cells[column]);
            switch (columns[column]) {
            case Field::Name: address.name = value; break;
            case Field::Zusatz: address.zusatz = value; break;
            case Field::Strasse: address.strasse = value; break;
            case Field::Plz: address.plz = value; break;
            case Field::Ort: address.ort = value; break;
            case Field::FirstName: first = value; break;
            case Field::LastName: last = value; break;
            case Field::None: break;
            }
        }
        if (address.name.empty())
            address.name = first.empty() || last.empty() ? first + last : first + " " + last;
        if (address.name.empty()) {
            const bool emptyRow = address == Address{};
            if (!emptyRow)
                ++withoutName;
            continue;
        }
        addresses.push_back(std::move(address));
    }
    if (nameless)
        *nameless = withoutName;
    return addresses;
}

} // namespace exchange
