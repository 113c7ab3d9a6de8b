#pragma once
// Letters as they compare where case and accents do not count: A to Z as
// a to z, accented Latin letters as their base letter, ß as ss, æ as ae,
// þ as th. The umlauts ä, ö and ü fold one of two ways, by what is
// compared: with their base letter where texts are put in order (the name
// key), spelt with an e where spellings of one name must meet ("Müller"
// and "Mueller"). Letters beyond the table and every other character stay
// as they are. Plain C++, made once by the compiler.
//
// The order of the name key, and with it every file's index, is made of
// this table: a change to it needs a new name for the key collation
// (runtime/files/key_collation.h).

#include <array>
#include <string_view>

namespace rt {

enum class Umlauts { AsBaseLetter, SpeltWithE };

struct FoldedLetter {
    char32_t first = 0;
    char32_t second = 0; // 0: a single letter
};

namespace letter_table {

// Every letter that folds to a base letter (or to two letters), upper and
// lower case.
struct Folding {
    const char32_t* foldsTo;
    const char32_t* letters;
};

inline constexpr Folding FOLDINGS[] = {
    {U"a", U"ÀÁÂÃÄÅàáâãäåĀāĂăĄąǍǎǞǟǠǡǺǻȀȁȂȃȦȧ"},
    {U"ae", U"ÆæǢǣǼǽ"},
    {U"c", U"ÇçĆćĈĉĊċČč"},
    {U"d", U"ÐðĎďĐđ"},
    {U"e", U"ÈÉÊËèéêëĒēĔĕĖėĘęĚěȄȅȆȇȨȩ"},
    {U"g", U"ĜĝĞğĠġĢģǦǧǴǵ"},
    {U"h", U"ĤĥĦħȞȟ"},
    {U"i", U"ÌÍÎÏìíîïĨĩĪīĬĭĮįİıǏǐȈȉȊȋ"},
    {U"ij", U"Ĳĳ"},
    {U"j", U"Ĵĵǰ"},
    {U"k", U"Ķķĸ"},
    {U"l", U"ĹĺĻļĽľĿŀŁł"},
    {U"n", U"ÑñŃńŅņŇňŉŊŋǸǹ"},
    {U"o", U"ÒÓÔÕÖØòóôõöøŌōŎŏŐőǑǒǪǫǬǭǾǿȌȍȎȏȪȫȬȭȮȯȰȱ"},
    {U"oe", U"Œœ"},
    {U"r", U"ŔŕŖŗŘřȐȑȒȓ"},
    {U"s", U"ŚśŜŝŞşŠšſȘș"},
    {U"ss", U"ßẞ"},
    {U"t", U"ŢţŤťŦŧȚț"},
    {U"th", U"Þþ"},
    {U"u", U"ÙÚÛÜùúûüŨũŪūŬŭŮůŰűŲųǓǔǕǖǗǘǙǚǛǜȔȕȖȗ"},
    {U"w", U"Ŵŵ"},
    {U"y", U"ÝýÿŶŷŸȲȳ"},
    {U"z", U"ŹźŻżŽž"},
};

inline constexpr char32_t END = 0x250; // the Latin blocks the table covers
inline constexpr char32_t CAPITAL_SHARP_S = U'ẞ';

constexpr FoldedLetter listed(char32_t c)
{
    for (const Folding& folding : FOLDINGS) {
        for (const char32_t* letter = folding.letters; *letter; ++letter) {
            if (*letter == c)
                return {folding.foldsTo[0], folding.foldsTo[1]};
        }
    }
    return {c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c, 0};
}

constexpr std::array<FoldedLetter, END> makeTable()
{
    std::array<FoldedLetter, END> entries{};
    for (char32_t c = 0; c < END; ++c)
        entries[c] = listed(c);
    return entries;
}

inline constexpr std::array<FoldedLetter, END> TABLE = makeTable();
inline constexpr FoldedLetter SHARP_S = listed(CAPITAL_SHARP_S);

} // namespace letter_table

constexpr FoldedLetter foldedLetter(char32_t c, Umlauts umlauts)
{
    if (umlauts == Umlauts::SpeltWithE) {
        switch (c) {
        case U'Ä':
        case U'ä': return {U'a', U'e'};
        case U'Ö':
        case U'ö': return {U'o', U'e'};
        case U'Ü':
        case U'ü': return {U'u', U'e'};
        default: break;
        }
    }
    if (c < letter_table::END)
        return letter_table::TABLE[c];
    if (c == letter_table::CAPITAL_SHARP_S)
        return letter_table::SHARP_S;
    return {c, 0};
}

namespace letter_table {

// The folded letters as text, for folds made of plain ASCII letters.
struct Spelling {
    char letters[2] = {};
    unsigned char length = 0;
};

constexpr std::array<Spelling, END> makeSpellings()
{
    std::array<Spelling, END> spellings{};
    for (char32_t c = 0; c < END; ++c) {
        const FoldedLetter folded = TABLE[c];
        if (folded.first < 0x80 && folded.second < 0x80) {
            spellings[c].letters[0] = static_cast<char>(folded.first);
            spellings[c].letters[1] = static_cast<char>(folded.second);
            spellings[c].length = folded.second ? 2 : 1;
        }
    }
    return spellings;
}

inline constexpr std::array<Spelling, END> SPELLINGS = makeSpellings();

} // namespace letter_table

// The folded letter as plain ASCII text ("a", "ss", "ae"); empty for a
// character that stays as it is and is not ASCII, whose own UTF-8 is then
// its folded text.
constexpr std::string_view foldedLetterText(char32_t c, Umlauts umlauts)
{
    if (umlauts == Umlauts::SpeltWithE) {
        switch (c) {
        case U'Ä':
        case U'ä': return "ae";
        case U'Ö':
        case U'ö': return "oe";
        case U'Ü':
        case U'ü': return "ue";
        default: break;
        }
    }
    if (c < letter_table::END) {
        const letter_table::Spelling& spelling = letter_table::SPELLINGS[c];
        return {spelling.letters, spelling.length};
    }
    if (c == letter_table::CAPITAL_SHARP_S)
        return "ss";
    return {};
}

static_assert(foldedLetterText(U'Ö', Umlauts::SpeltWithE) == "oe" && foldedLetterText(U'Ö', Umlauts::AsBaseLetter) == "o");
static_assert(foldedLetterText(U'ß', Umlauts::SpeltWithE) == "ss" && foldedLetterText(U'Ω', Umlauts::SpeltWithE).empty());

static_assert(foldedLetter(U'Ä', Umlauts::AsBaseLetter).first == U'a' &&
              foldedLetter(U'Ä', Umlauts::AsBaseLetter).second == 0);
static_assert(foldedLetter(U'Ä', Umlauts::SpeltWithE).second == U'e');
static_assert(foldedLetter(U'ẞ', Umlauts::AsBaseLetter).second == U's' && foldedLetter(U'Q', Umlauts::AsBaseLetter).first == U'q');

} // namespace rt
