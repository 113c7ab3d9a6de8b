#pragma once
// Which column of a table goes into which field of the address, found by
// the columns' headings (German and English, as spreadsheets and the
// common address books write them) or given by the user.

#include "exchange/address.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace exchange {

// Title, first, middle and last name and suffix make the name when no
// column holds it whole, as it is written on a letter ("Dr. Wilhelm
// Krüger jun."); the company is the name when no person is named, else it
// wants the addition line. A house number is joined onto the street, a
// column of postal code and city together is split after the code, and the
// street's lines (a second street column, line breaks) go to the street
// and the addition line (address_lines.h).
enum class Field {
    None, Name, Zusatz, Strasse, Plz, Ort, FirstName, LastName,
    HouseNumber, Company, PlzOrt, MiddleName, Street2, Title, Suffix,
};

std::string fieldName(Field field); // as "name", "zusatz", ..., "-" for None
std::optional<Field> fieldByName(std::string_view name);

// The address a column belongs to, in the order in which a row's addresses
// are taken: the first that holds one (plain columns, then home, business,
// other, then numbered addresses).
enum : int { PLAIN = 0, HOME = 1, BUSINESS = 2, OTHER = 3, NUMBERED = 10 };

struct Heading {
    Field field = Field::None;
    int group = PLAIN;
};
// What a heading names; nullopt for one it does not know.
std::optional<Heading> headingFor(std::string_view heading);
std::optional<Field> fieldForHeading(std::string_view heading);
// Whether a heading is the plain "Name", which beside a first name (and no
// last name) is the surname.
bool namesTheName(std::string_view heading);

struct Mapping {
    Mapping() = default;
    Mapping(bool headerRow_, std::vector<Field> columns_, std::vector<int> groups_ = {})
        : headerRow(headerRow_), columns(std::move(columns_)), groups(std::move(groups_))
    {
    }
    bool headerRow = false;
    std::vector<Field> columns; // by column; columns beyond it are not read
    std::vector<int> groups;    // by column, PLAIN where it has none
    int group(size_t column) const { return column < groups.size() ? groups[column] : PLAIN; }
};

// From the first row: a header row when a cell of it is a known heading;
// otherwise the columns in the record's order, name to city. "Name" beside
// a first name and no last name is the last name.
Mapping guessMapping(const std::vector<std::vector<std::string>>& rows);

// Whether a column holds a name (or a company): a file without one is refused.
bool mapsName(const Mapping& mapping);
// Whether a column holds the street, postal code or city.
bool mapsAddress(const Mapping& mapping);

// The address of one row under the mapping; it may hold nothing. The
// columns whose values it has no room for (a second street line beside the
// company, the business address beside the home one, a first name beside
// a whole name that lacks it) go into `leftOut`, once for each value.
Address addressOf(const std::vector<std::string>& cells, const Mapping& mapping,
                  std::vector<size_t>* leftOut = nullptr);

// The addresses of the rows under the mapping; rows that hold nothing of
// an address are counted in `nameless` and left out. Refused when no
// column holds a name.
std::vector<Address> applyMapping(const std::vector<std::vector<std::string>>& rows, const Mapping& mapping,
                                  long* nameless = nullptr);

// The refusal of a mapping without a name column.
[[noreturn]] void refuseWithoutName();

} // namespace exchange
