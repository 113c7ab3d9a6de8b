#pragma once
// Which column of a table goes into which field of the address, found by
// the columns' headings (German and English) or given by the user.

#include "exchange/address.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// First and last name make the name when no column holds it whole.
enum class Field { None, Name, Zusatz, Strasse, Plz, Ort, FirstName, LastName };

std::string fieldName(Field field); // as "name", "zusatz", ..., "-" for None
std::optional<Field> fieldByName(std::string_view name);
// The field a heading names; nullopt for one it does not know.
std::optional<Field> fieldForHeading(std::string_view heading);

struct Mapping {
    bool headerRow = false;
    std::vector<Field> columns; // by column; columns beyond it are not read
};

// From the first row: a header row when a cell of it is a known heading;
// otherwise the columns in the record's order, name to city.
Mapping guessMapping(const std::vector<std::vector<std::string>>& rows);

// The addresses of the rows under the mapping; rows with no name are
// counted in `nameless` and left out. Refused when no column holds a name.
std::vector<Address> applyMapping(const std::vector<std::vector<std::string>>& rows, const Mapping& mapping,
                                  long* nameless = nullptr);

} // namespace exchange
