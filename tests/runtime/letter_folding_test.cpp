// Letters folded for comparing: the name key's order takes umlauts as
// their base letter, the comparisons of spellings spell them with an e;
// everything else folds alike for both.

#include "runtime/text/letter_folding.h"
#include "runtime/text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string folded(char32_t c, rt::Umlauts umlauts)
{
    const rt::FoldedLetter letter = rt::foldedLetter(c, umlauts);
    std::string text;
    rt::appendUtf8(text, letter.first);
    if (letter.second)
        rt::appendUtf8(text, letter.second);
    return text;
}

struct FoldCase {
    char32_t letter;
    const char* sorted;
    const char* spelt;
};

TEST(LetterFolding, UmlautsFoldByWhatIsComparedAndAllElseAlike)
{
    const FoldCase cases[] = {
        {U'A', "a", "a"},       {U'z', "z", "z"},       {U'7', "7", "7"},       {U' ', " ", " "},
        {U'Ä', "a", "ae"},      {U'ä', "a", "ae"},      {U'Ö', "o", "oe"},      {U'ö', "o", "oe"},
        {U'Ü', "u", "ue"},      {U'ü', "u", "ue"},      {U'ß', "ss", "ss"},     {U'ẞ', "ss", "ss"},
        {U'Æ', "ae", "ae"},     {U'œ', "oe", "oe"},     {U'þ', "th", "th"},     {U'Ĳ', "ij", "ij"},
        {U'É', "e", "e"},       {U'ø', "o", "o"},       {U'Ł', "l", "l"},       {U'ſ', "s", "s"},
        {U'Ș', "s", "s"},       {U'ț', "t", "t"},       {U'ǖ', "u", "u"},       {U'ȳ', "y", "y"},
        // Beyond the Latin letters the table knows, a character stays itself.
        {U'×', "×", "×"},       {U'ƀ', "ƀ", "ƀ"},       {U'Ω', "Ω", "Ω"},       {U'€', "€", "€"},
        {0x24F, "\xC9\x8F", "\xC9\x8F"},
    };
    for (const FoldCase& c : cases) {
        EXPECT_EQ(folded(c.letter, rt::Umlauts::AsBaseLetter), c.sorted) << static_cast<unsigned long>(c.letter);
        EXPECT_EQ(folded(c.letter, rt::Umlauts::SpeltWithE), c.spelt) << static_cast<unsigned long>(c.letter);
    }
}

TEST(LetterFolding, EveryLetterFoldsToLowerCaseLettersThatFoldAsThemselves)
{
    // A folded letter folded again is the same: the key's order and the
    // spellings' comparison never see an upper case or accented letter.
    for (char32_t c = 0; c < 0x250; ++c) {
        for (const rt::Umlauts umlauts : {rt::Umlauts::AsBaseLetter, rt::Umlauts::SpeltWithE}) {
            const rt::FoldedLetter letter = rt::foldedLetter(c, umlauts);
            if (letter.first == c && letter.second == 0)
                continue;
            ASSERT_LT(letter.first, 0x80u) << static_cast<unsigned long>(c);
            EXPECT_EQ(rt::foldedLetter(letter.first, umlauts).first, letter.first);
            EXPECT_FALSE(letter.first >= U'A' && letter.first <= U'Z') << static_cast<unsigned long>(c);
        }
    }
}

} // namespace
