#pragma once
// Names and addresses folded for comparing, so that spellings of one name
// meet: lower case, ä as ae, ö as oe, ü as ue, ß as ss, other accented
// Latin letters as their base letter; blanks and punctuation only part
// words. Plain C++ on UTF-8 texts.

#include <string>
#include <string_view>
#include <vector>

namespace duplicates {

// The words of a text, folded: runs of letters and runs of digits, each a
// word of its own ("Hauptstr.5" is "hauptstr" and "5").
std::vector<std::string> foldedWords(std::string_view text);

// A name with its words in alphabetical order, so that "Müller, Hans" and
// "Hans Mueller" are both "hans mueller".
std::string foldedName(std::string_view name);
void appendFoldedName(std::string_view name, std::string& out);

// A street split into the street itself and its house number, both folded
// and without gaps; "Str." and "Strasse" are written "strasse", "Pl."
// "platz": "Hauptstr. 5 a" is "hauptstrasse" and "5a". The number is the
// last run of digits with what follows it, as long as only single letters
// follow it; a number range "5-7" is "5/7".
struct FoldedStreet {
    std::string street;
    std::string number;
    friend bool operator==(const FoldedStreet&, const FoldedStreet&) = default;
};
FoldedStreet foldedStreet(std::string_view street);
void foldStreet(std::string_view street, FoldedStreet& into); // in the room its texts had

// A postal code or a city: its words without gaps.
std::string foldedPlace(std::string_view text);
void appendFoldedPlace(std::string_view text, std::string& out);

} // namespace duplicates
