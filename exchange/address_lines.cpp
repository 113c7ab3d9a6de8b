#include "exchange/address_lines.h"

#include "exchange/address.h"

#include <algorithm>
#include <array>
#include <utility>

namespace exchange {

namespace {

// Lower case, capital umlauts and accented capitals of Latin-1 too.
std::string lower(std::string_view text)
{
    std::string result(text);
    for (size_t at = 0; at < result.size(); ++at) {
        auto b = static_cast<unsigned char>(result[at]);
        if (b >= 'A' && b <= 'Z') {
            result[at] = static_cast<char>(b + 0x20);
        } else if (b == 0xC3 && at + 1 < result.size()) {
            const auto next = static_cast<unsigned char>(result[at + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97)
                result[at + 1] = static_cast<char>(next + 0x20);
            ++at;
        }
    }
    return result;
}

// The words of a line in lower case, without the dots, commas and colons
// of abbreviations ("z. Hd." gives "z", "hd").
std::vector<std::string> wordsOf(std::string_view line)
{
    std::vector<std::string> words(1);
    for (const char c : lower(line)) {
        if (c == ' ' || c == ',' || c == ';' || c == '(' || c == ')') {
            if (!words.back().empty())
                words.emplace_back();
        } else if (c != '.' && c != ':') {
            words.back().push_back(c);
        }
    }
    if (words.back().empty())
        words.pop_back();
    return words;
}

bool hasDigit(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

template <size_t N>
bool among(const std::array<std::string_view, N>& known, std::string_view word)
{
    return std::find(known.begin(), known.end(), word) != known.end();
}

// Words that begin a line of a building or a part of one.
constexpr std::array<std::string_view, 27> BUILDINGS = {
    "gebäude", "geb", "haus", "hinterhaus", "vorderhaus", "gartenhaus", "seitenflügel", "seitenfluegel",
    "querhaus", "quergebäude", "aufgang", "block", "eingang", "stiege", "trakt", "flügel", "turm",
    "building", "bldg", "tower", "wing", "bâtiment", "batiment", "bât", "bat", "résidence", "residence",
};

// Words of a floor, a flat or a room, wherever they stand.
constexpr std::array<std::string_view, 27> FLOORS = {
    "stock", "stockwerk", "etage", "og", "eg", "ug", "dg", "obergeschoss", "erdgeschoss", "untergeschoss",
    "dachgeschoss", "wohnung", "whg", "zimmer", "raum", "top", "floor", "fl", "apt", "apartment", "suite",
    "unit", "room", "étage", "etg", "appartement", "app",
};

} // namespace

bool additionLine(std::string_view line)
{
    const std::vector<std::string> words = wordsOf(line);
    if (words.empty())
        return false;
    const std::string& first = words.front();
    const std::string_view second = words.size() > 1 ? std::string_view(words[1]) : std::string_view();
    // Who the post is for: "c/o", "z. Hd.", "zu Händen", "attn", "care of",
    // "bei" (a street "Bei den Mühren 5" has its number).
    if (first == "c/o" || first == "zhd" || (first == "z" && second == "hd") ||
        (first == "zu" && (second == "händen" || second == "handen")) || first == "attn" ||
        first == "attention" || (first == "care" && second == "of") || (first == "bei" && !hasDigit(line)))
        return true;
    if (among(BUILDINGS, first))
        return true;
    return std::any_of(words.begin(), words.end(), [](const std::string& word) { return among(FLOORS, word); });
}

void appendLines(std::vector<Piece>& lines, std::string_view value, size_t from)
{
    while (!value.empty()) {
        const size_t end = value.find_first_of("\r\n");
        std::string line = oneLine(value.substr(0, end));
        if (line.find_first_not_of(' ') != std::string::npos)
            lines.push_back({std::move(line), from});
        if (end == std::string_view::npos)
            break;
        value.remove_prefix(end + 1);
    }
}

LinesOut placeLines(LinesIn lines)
{
    LinesOut out;
    std::vector<Piece>& street = lines.street;
    // The street: the first line with a number that is no c/o, building or
    // floor line; else the first that is none of them; else the first. A
    // single line is the street whatever it says.
    size_t streetAt = street.size() > 1 ? street.size() : 0;
    for (size_t k = 0; k < street.size() && streetAt == street.size(); ++k)
        if (hasDigit(street[k].text) && !additionLine(street[k].text))
            streetAt = k;
    for (size_t k = 0; k < street.size() && streetAt == street.size(); ++k)
        if (!additionLine(street[k].text))
            streetAt = k;
    if (streetAt == street.size())
        streetAt = 0;
    if (!street.empty())
        out.strasse = std::move(street[streetAt].text);
    if (!lines.number.empty())
        out.strasse = out.strasse.empty() ? lines.number : out.strasse + " " + lines.number;

    // The values that want the addition line, in the order it takes them.
    const auto want = [&out](Piece& piece) {
        if (piece.text.empty())
            return;
        if (out.zusatz.empty())
            out.zusatz = std::move(piece.text);
        else
            out.leftOut.push_back(piece.from);
    };
    want(lines.zusatz);
    const bool beforeTheStreet = streetAt > 0 && additionLine(street.front().text);
    if (beforeTheStreet)
        want(street.front());
    want(lines.company);
    for (size_t k = beforeTheStreet ? 1 : 0; k < street.size(); ++k)
        if (k != streetAt)
            want(street[k]);
    return out;
}

} // namespace exchange
