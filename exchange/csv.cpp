/*
 * Guesses the separator of a CSV text, reads its rows and writes rows back. The reader is a state
 * machine over single characters from a TextInput: endCell closes a cell, a line break or the end
 * of input closes the row, and flags for the current cell tell whether a quote may still open and
 * whether blanks are trimmed. Writing quotes just those cells that reading would otherwise split
 * or trim.
 */
#include "exchange/csv.h"

#include "exchange/address.h"
#include "exchange/text_input.h"

#include <array>
#include <map>

namespace exchange {

namespace {

// How often each separator occurs outside quotes on each of the first lines.
std::vector<std::array<int, 3>> separatorCounts(std::string_view text, const std::array<char, 3>& separators)
{
    std::vector<std::array<int, 3>> lines;
    std::array<int, 3> counts{};
    bool quoted = false;
    bool any = false;
    for (size_t at = 0; at < text.size() && lines.size() < 50; ++at) {
        const char c = text[at];
        // A doubled quote flips the state twice and so leaves it as it was, which is enough for
        // counting.
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '\n' || c == '\r')) {
            // Empty lines are not counted; this also keeps the LF of a CR LF pair from counting as
            // a line of its own.
            if (any)
                lines.push_back(counts);
            counts = {};
            any = false;
            continue;
        } else if (!quoted) {
            for (size_t s = 0; s < separators.size(); ++s)
                if (c == separators[s])
                    ++counts[s];
        }
        any = true;
    }
    // The last line may lack a line break.
    if (any && lines.size() < 50)
        lines.push_back(counts);
    return lines;
}

} // namespace

char detectSeparator(std::string_view text)
{
    constexpr std::array<char, 3> separators = {';', ',', '\t'};
    const auto lines = separatorCounts(text, separators);
    char best = 0;
    size_t bestAgreeing = 0;
    for (size_t s = 0; s < separators.size(); ++s) {
        // The lines that have the count most lines have, when it is not zero.
        std::map<int, size_t> frequency;
        for (const auto& line : lines)
            if (line[s] > 0)
                ++frequency[line[s]];
        size_t agreeing = 0;
        for (const auto& [count, lineCount] : frequency)
            agreeing = std::max(agreeing, lineCount);
        // On a tie the earlier separator wins: two lines like "a;b,c" agree once each on semicolon
        // and comma, and semicolon is returned.
        if (agreeing > bestAgreeing) {
            best = separators[s];
            bestAgreeing = agreeing;
        }
    }
    return best;
}

bool CsvReader::next(std::vector<std::string>& row)
{
    // The row's cells are filled in place, so that their storage is used
    // again from row to row.
    size_t cells = 0;
    std::string cell;
    bool cellQuoted = false;
    bool cellBlank = true; // nothing but blanks in the cell so far
    bool rowHasContent = false;
    // Blanks around an unquoted value are the writer's layout; inside
    // quotes they are the value's own.
    const auto endCell = [&] {
        if (!cellQuoted) {
            const auto last = cell.find_last_not_of(' ');
            cell.resize(last == std::string::npos ? 0 : last + 1);
            cell.erase(0, cell.find_first_not_of(' ') == std::string::npos ? cell.size() : cell.find_first_not_of(' '));
        }
        // Swapping hands the row's old string to cell, so its storage serves the next value. Cells
        // left over from a longer earlier row are cut off by resize when the row ends.
        if (cells < row.size())
            row[cells].swap(cell);
        else
            row.push_back(std::move(cell));
        ++cells;
        cell.clear();
        cellQuoted = false;
        cellBlank = true;
    };
    for (;;) {
        int c = input_.get();
        if (c < 0) {
            // A last line without a line break still counts as a row, but one holding only blanks
            // does not.
            if (rowHasContent || !cell.empty()) {
                endCell();
                if (rowHasContent) {
                    row.resize(cells);
                    return true;
                }
            }
            row.clear();
            return false;
        }
        // A quote opens a quoted field only before any other content; in 5"x it is an ordinary
        // character.
        if (c == '"' && cellBlank) {
            // A quoted field; blanks before the opening quote are dropped.
            cell.clear();
            // Kept for the message, since line_ moves on with the line breaks inside the field.
            const long opened = line_;
            for (;;) {
                c = input_.get();
                if (c < 0)
                    throw RefusedFile{"A quoted field that begins on line " + std::to_string(opened) +
                                      " is not closed: the file is not CSV, or it is cut off."};
                if (c == '"') {
                    if (input_.peek() == '"') {
                        input_.get();
                        cell.push_back('"');
                        continue;
                    }
                    break;
                }
                if (c == '\n')
                    ++line_;
                cell.push_back(static_cast<char>(c));
            }
            // Even an empty pair of quotes makes the line a row, with one empty cell.
            rowHasContent = true;
            cellQuoted = true;
            cellBlank = false;
            continue; // what follows the closing quote up to the separator is kept as written
        }
        if (c == separator_) {
            endCell();
            // A separator alone is content: the line ";" gives two empty cells.
            rowHasContent = true;
        } else if (c == '\r' || c == '\n') {
            // CR LF is taken as one line break, so that line_ advances once.
            if (c == '\r' && input_.peek() == '\n')
                input_.get();
            ++line_;
            endCell();
            if (rowHasContent) {
                row.resize(cells);
                return true;
            }
            // A skipped line has already put a cell into row; starting again at 0 lets the next
            // line overwrite it.
            cells = 0;
        } else {
            cell.push_back(static_cast<char>(c));
            if (c != ' ') {
                rowHasContent = true;
                cellBlank = false;
            }
            // If the buffer ends in the middle of a value, the outer loop fetches the next
            // character and comes back here. The run stops before separators and line breaks,
            // which the outer loop must see to end the cell and count the line.
            if (!cellBlank) {
                // The rest of the value up to its separator or line end at
                // once: a quote inside it is its own.
                const std::string_view rest = input_.buffered();
                size_t run = 0;
                while (run < rest.size() && rest[run] != separator_ && rest[run] != '\r' && rest[run] != '\n')
                    ++run;
                cell.append(rest.data(), run);
                input_.skip(run);
            }
        }
    }
}

Rows readCsv(std::string_view text, char separator)
{
    TextInput input(ByteFile::ofBytes(std::string(text)), std::nullopt, false);
    CsvReader reader(input, separator);
    Rows rows;
    std::vector<std::string> row;
    // The row is copied, not moved, so that the reader can fill the same strings again.
    while (reader.next(row))
        rows.push_back(row);
    return rows;
}

void appendCsvRow(std::string& out, const std::vector<std::string>& cells, char separator)
{
    // The views borrow the cells' text for the length of this call.
    std::vector<std::string_view> views(cells.begin(), cells.end());
    appendCsvRow(out, views, separator);
}

void appendCsvRow(std::string& out, std::span<const std::string_view> cells, char separator)
{
    // The array has no terminating zero, so its size is passed along when searching.
    const char special[] = {'"', '\r', '\n', separator};
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out.push_back(separator);
        const std::string_view cell = cells[i];
        // Outer blanks need quotes because CsvReader trims unquoted values.
        const bool quote = cell.find_first_of(std::string_view(special, sizeof special)) != std::string_view::npos ||
                           (!cell.empty() && (cell.front() == ' ' || cell.back() == ' '));
        if (!quote) {
            out += cell;
            continue;
        }
        out.push_back('"');
        for (const char c : cell) {
            // The cell 5" wide is written as "5"" wide".
            if (c == '"')
                out.push_back('"');
            out.push_back(c);
        }
        out.push_back('"');
    }
    out += "\r\n";
}

} // namespace exchange
