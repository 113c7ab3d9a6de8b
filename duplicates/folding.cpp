/*
 * Reduces names, streets and places to plain forms, so that different spellings of one address
 * compare equal. fold turns one character into lower case letters, a digit, a mark or a gap, and
 * words strings these together into words of letters or of digits. The four public functions
 * differ in what they do with the words: foldedWords returns them as they come, foldedName sorts
 * them, foldedPlace runs them together, and foldedStreet also splits off the house number and
 * spells out two abbreviations.
 */
#include "duplicates/folding.h"

#include "runtime/text/utf8.h"

#include <algorithm>

namespace duplicates {

namespace {

// What the letters from U+00C0 to U+017F fold to, eight to a row: a lower
// case letter, '*' for a letter written with two (below), ' ' for a sign
// that parts words (× and ÷).
constexpr std::string_view LATIN_1_LETTERS = "aaaa*a*c"
                                             "eeeeiiii"
                                             "dnoooo* "
                                             "ouuu*y**"
                                             "aaaa*a*c"
                                             "eeeeiiii"
                                             "dnoooo* "
                                             "ouuu*y*y";
// Continues the table above from U+0100, so its length and order must stay exact: fold finds a
// letter by its distance from U+00C0. For é, U+00E9, that is 41, the second place of the sixth row
// above, an e.
constexpr std::string_view LATIN_EXTENDED_A = "aaaaaacc"
                                              "ccccccdd"
                                              "ddeeeeee"
                                              "eeeegggg"
                                              "gggghhhh"
                                              "iiiiiiii"
                                              "ii**jjkk"
                                              "klllllll"
                                              "lllnnnnn"
                                              "nnnnoooo"
                                              "oo**rrrr"
                                              "rrssssss"
                                              "sstttttt"
                                              "uuuuuuuu"
                                              "uuuuwwyy"
                                              "yzzzzzzs";
constexpr char32_t FIRST_FOLDED = 0xC0;

struct TwoLetters {
    char32_t letter;
    const char* folded;
};
// Each '*' in the tables needs its entry here. The capital ẞ lies beyond the tables and is found
// only here. Umlauts become two letters so that "Müller" equals "Mueller".
constexpr TwoLetters TWO_LETTERS[] = {
    {U'Ä', "ae"}, {U'ä', "ae"}, {U'Æ', "ae"}, {U'æ', "ae"}, {U'Ö', "oe"}, {U'ö', "oe"},
    {U'Ü', "ue"}, {U'ü', "ue"}, {U'Þ', "th"}, {U'þ', "th"}, {U'ß', "ss"}, {U'ẞ', "ss"},
    {U'Ĳ', "ij"}, {U'ĳ', "ij"}, {U'Œ', "oe"}, {U'œ', "oe"},
};

constexpr char32_t COMBINING_DIAERESIS = 0x308;

// A gap ends the word; a mark belongs to the letter before it and does not.
enum class Kind { Gap, Letters, Digits, Mark };

struct Folded {
    Kind kind = Kind::Gap;
    std::string text; // the letters or the digit
};

// In ASCII everything but letters and digits parts words, hyphen, full stop and apostrophe
// included. Of the other characters below U+00C0 only ª, º and µ count as letters.
bool isGap(char32_t c)
{
    if (c < 0x80)
        return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    return (c < FIRST_FOLDED && c != U'ª' && c != U'º' && c != U'µ') || (c >= 0x2000 && c <= 0x206F) ||
           c == 0x3000 || c == 0xFEFF || c == rt::REPLACEMENT_CHARACTER;
}

Folded fold(char32_t c)
{
    if (isGap(c))
        return {};
    if (c >= '0' && c <= '9')
        return {Kind::Digits, std::string(1, static_cast<char>(c))};
    if (c < 0x80)
        return {Kind::Letters, std::string(1, static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c))};
    if (c >= 0x300 && c <= 0x36F)
        return {Kind::Mark, {}};
    if (c == U'ª')
        return {Kind::Letters, "a"};
    if (c == U'º')
        return {Kind::Letters, "o"};
    const char32_t end = FIRST_FOLDED + static_cast<char32_t>(LATIN_1_LETTERS.size() + LATIN_EXTENDED_A.size());
    if (c >= FIRST_FOLDED && c < end) {
        const size_t at = c - FIRST_FOLDED;
        const char folded = at < LATIN_1_LETTERS.size() ? LATIN_1_LETTERS[at]
                                                         : LATIN_EXTENDED_A[at - LATIN_1_LETTERS.size()];
        if (folded == ' ')
            return {};
        if (folded != '*')
            return {Kind::Letters, std::string(1, folded)};
    }
    // Reached by the '*' letters and by whatever the tables do not cover.
    for (const TwoLetters& two : TWO_LETTERS)
        if (two.letter == c)
            return {Kind::Letters, two.folded};
    // Letters of other scripts stay as they are, with their case, so capitals and small letters
    // still differ there. µ ends up here too.
    return {Kind::Letters, rt::toUtf8(std::u32string_view(&c, 1))};
}

struct Word {
    std::string text;
    bool digits = false;
};

// A change between letters and digits starts a new word even without a gap: "Hauptstr. 12a" gives
// "hauptstr", "12" and "a".
std::vector<Word> words(std::string_view text)
{
    std::vector<Word> found;
    Kind current = Kind::Gap;
    for (size_t at = 0; at < text.size();) {
        const char32_t c = rt::decodeNext(text, at);
        const Folded folded = fold(c);
        // Any other mark is dropped without ending the word, so a decomposed é folds to e just as
        // the single character does. The check on current also ensures that there is a last word
        // to add to.
        if (folded.kind == Kind::Mark) {
            // A decomposed umlaut: the diaeresis after its vowel.
            if (c == COMBINING_DIAERESIS && current == Kind::Letters &&
                std::string_view("aou").find(found.back().text.back()) != std::string_view::npos)
                found.back().text += 'e';
            continue;
        }
        if (folded.kind == Kind::Gap) {
            current = Kind::Gap;
            continue;
        }
        if (folded.kind != current)
            found.push_back({{}, folded.kind == Kind::Digits});
        current = folded.kind;
        found.back().text += folded.text;
    }
    return found;
}

bool endsWith(const std::string& text, std::string_view end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The size is in bytes after folding, so ä, now "ae", is not a single letter, nor is one that
// takes several bytes in UTF-8.
bool isSingleLetter(const Word& word)
{
    return !word.digits && word.text.size() == 1;
}

} // namespace

std::vector<std::string> foldedWords(std::string_view text)
{
    std::vector<std::string> texts;
    for (Word& word : words(text))
        texts.push_back(std::move(word.text));
    return texts;
}

// Sorting makes the order of the words irrelevant: "Müller, Hans" and "Hans Mueller" both give
// "hans mueller".
std::string foldedName(std::string_view name)
{
    std::vector<std::string> sorted = foldedWords(name);
    std::sort(sorted.begin(), sorted.end());
    std::string joined;
    for (const std::string& word : sorted) {
        if (!joined.empty())
            joined += ' ';
        joined += word;
    }
    return joined;
}

// "Haupt-Str. 5-7" gives the street "hauptstrasse" and the number "5/7". Without a house number
// the number stays empty and every word goes into the street.
FoldedStreet foldedStreet(std::string_view street)
{
    const std::vector<Word> all = words(street);
    // The house number: the last digits, followed by single letters at most,
    // and the digits and single letters right before them ("5-7", "12a-12c").
    size_t numberAt = all.size();
    // A longer word after the digits ends the search, so the 17 in "Strasse des 17. Juni" remains
    // part of the street.
    for (size_t i = all.size(); i-- > 0;) {
        if (all[i].digits) {
            numberAt = i;
            break;
        }
        if (!isSingleLetter(all[i]))
            break;
    }
    if (numberAt < all.size()) {
        // A single letter is taken in only if digits stand before it: "12a-12c" is taken whole,
        // but in "Weg B 5" the b stays with the street.
        while (numberAt > 0 && (all[numberAt - 1].digits ||
                                (isSingleLetter(all[numberAt - 1]) && numberAt >= 2 && all[numberAt - 2].digits)))
            --numberAt;
    }
    FoldedStreet folded;
    for (size_t i = 0; i < all.size(); ++i) {
        std::string text = all[i].text;
        if (i >= numberAt) {
            // The slash keeps numbers apart that would otherwise run together: "1-23" gives "1/23"
            // and "12-3" gives "12/3", not "123" for both.
            if (all[i].digits && !folded.number.empty())
                folded.number += '/';
            folded.number += text;
            continue;
        }
        // Only the end of a word is looked at, so "hauptstr" and a separate "str" are both
        // completed, while "strasse" is left alone.
        if (!all[i].digits) {
            if (endsWith(text, "str"))
                text += "asse";
            else if (endsWith(text, "pl"))
                text += "atz";
        }
        // Joined without spaces, so that "Haupt Str." and "Hauptstrasse" are equal.
        folded.street += text;
    }
    return folded;
}

// Spaces and hyphens do not count here, but the order of the words does: "St. Gallen" and
// "St.Gallen" both give "stgallen".
std::string foldedPlace(std::string_view text)
{
    std::string joined;
    for (const std::string& word : foldedWords(text))
        joined += word;
    return joined;
}

} // namespace duplicates
