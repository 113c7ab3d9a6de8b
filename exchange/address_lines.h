#pragma once
// The street lines and the addition line of an address from elsewhere:
// an address book's street may run over several lines and a second street
// line, a company and an addition line of its own may all want the one
// addition line of the record. Which line is the street, which the
// addition line, and which values have no room.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// A value with where it came from (a column, a vCard's part), to name it
// when the address has no room for it.
struct Piece {
    std::string text;
    size_t from = 0;
};

// Whether a line says who or where inside the house rather than the
// street: "c/o Hausverwaltung Nord", "z. Hd. Frau Roth", "Hinterhaus",
// "Bâtiment B", "3. Stock", "2nd Floor".
bool additionLine(std::string_view line);

// The lines of a value, each as one line, empty ones left out.
void appendLines(std::vector<Piece>& lines, std::string_view value, size_t from);

struct LinesIn {
    std::vector<Piece> street; // the street's lines: the first street column's, then the second's
    std::string number;        // a house number of its own, for the street line
    Piece zusatz;              // an addition line of its own (a Zusatz column, a vCard's extended address)
    Piece company;             // a company beside a person's name
};

struct LinesOut {
    std::string strasse;
    std::string zusatz;
    std::vector<size_t> leftOut; // where the values that have no room came from
};

// The street is the line with the house number that is not a c/o,
// building or floor line. The addition line is its own value if it has
// one; else a c/o or building line before the street, which delivery
// needs; else the company; else the street's other lines. What does not
// fit is left out.
LinesOut placeLines(LinesIn lines);

} // namespace exchange
