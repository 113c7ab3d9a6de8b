#pragma once
// Tables in CSV: fields separated by comma, semicolon or tab, a field in
// double quotes may hold separators, quotes (doubled) and line breaks.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

class TextInput;

using Rows = std::vector<std::vector<std::string>>;

// The separator the lines agree on: the one found the same number of times
// on the most of the first lines, outside quotes. 0 when no line has any.
char detectSeparator(std::string_view text);

// The rows of a text one at a time; empty lines are left out.
class CsvReader {
public:
    CsvReader(TextInput& input, char separator) : input_(input), separator_(separator) {}
    // False at the end. Refused when a quoted field is not closed.
    bool next(std::vector<std::string>& row);
    long line() const { return line_; } // where the next row begins
    void setLine(long line) { line_ = line; }

private:
    TextInput& input_;
    char separator_;
    long line_ = 1;
};

// Rows of cells; empty lines are left out. Refused when a quoted field is
// not closed.
Rows readCsv(std::string_view text, char separator);

// One row, quoted where needed, ended with CR LF.
void appendCsvRow(std::string& out, const std::vector<std::string>& cells, char separator = ',');
void appendCsvRow(std::string& out, std::span<const std::string_view> cells, char separator = ',');

} // namespace exchange
