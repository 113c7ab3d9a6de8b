#include "exchange/csv.h"

#include "exchange/address.h"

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
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '\n' || c == '\r')) {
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
        if (agreeing > bestAgreeing) {
            best = separators[s];
            bestAgreeing = agreeing;
        }
    }
    return best;
}

Rows readCsv(std::string_view text, char separator)
{
    Rows rows;
    std::vector<std::string> row;
    std::string cell;
    bool rowHasContent = false;
    long line = 1;
    size_t at = 0;
    bool cellQuoted = false;
    // Blanks around an unquoted value are the writer's layout; inside
    // quotes they are the value's own.
    const auto endCell = [&] {
        if (!cellQuoted) {
            const auto first = cell.find_first_not_of(' ');
            cell = first == std::string::npos ? std::string() : cell.substr(first, cell.find_last_not_of(' ') - first + 1);
        }
        row.push_back(std::move(cell));
        cell.clear();
        cellQuoted = false;
    };
    const auto endRow = [&] {
        endCell();
        if (rowHasContent)
            rows.push_back(std::move(row));
        row.clear();
        rowHasContent = false;
    };
    while (at < text.size()) {
        char c = text[at];
        if (c == '"' && cell.find_first_not_of(" ") == std::string::npos) {
            // A quoted field; blanks before the opening quote are dropped.
            cell.clear();
            const long opened = line;
            ++at;
            for (;;) {
                if (at >= text.size())
                    throw RefusedFile{"A quoted field that begins on line " + std::to_string(opened) +
                                      " is not closed: the file is not CSV, or it is cut off."};
                c = text[at++];
                if (c == '"') {
                    if (at < text.size() && text[at] == '"') {
                        cell.push_back('"');
                        ++at;
                        continue;
                    }
                    break;
                }
                if (c == '\n')
                    ++line;
                cell.push_back(c);
            }
            rowHasContent = true;
            cellQuoted = true;
            continue; // what follows the closing quote up to the separator is kept as written
        }
        ++at;
        if (c == separator) {
            endCell();
            rowHasContent = true;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && at < text.size() && text[at] == '\n')
                ++at;
            ++line;
            endRow();
        } else {
            cell.push_back(c);
            if (c != ' ')
                rowHasContent = true;
        }
    }
    if (rowHasContent || !cell.empty())
        endRow();
    return rows;
}

void appendCsvRow(std::string& out, const std::vector<std::string>& cells, char separator)
{
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out.push_back(separator);
        const std::string& cell = cells[i];
        const bool quote = cell.find_first_of(std::string("\"\r\n") + separator) != std::string::npos ||
                           (!cell.empty() && (cell.front() == ' ' || cell.back() == ' '));
        if (!quote) {
            out += cell;
            continue;
        }
        out.push_back('"');
        for (const char c : cell) {
            if (c == '"')
                out.push_back('"');
            out.push_back(c);
        }
        out.push_back('"');
    }
    out += "\r\n";
}

} // namespace exchange
