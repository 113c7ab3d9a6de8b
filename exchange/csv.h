#pragma once
// Tables in CSV: fields separated by comma, semicolon or tab, a field in
// double quotes may hold separators, quotes (doubled) and line breaks.

#include <string>
#include <string_view>
#include <vector>

namespace exchange {

using Rows = std::vector<std::vector<std::string>>;

// The separator the lines agree on: the one found the same number of times
// on the most of the first lines, outside quotes. 0 when no line has any.
char detectSeparator(std::string_view text);

// Rows of cells; empty lines are left out. Refused when a quoted field is
// not closed.
Rows readCsv(std::string_view text, char separator);

// One row, quoted where needed, ended with CR LF.
void appendCsvRow(std::string& out, const std::vector<std::string>& cells, char separator = ',');

} // namespace exchange
