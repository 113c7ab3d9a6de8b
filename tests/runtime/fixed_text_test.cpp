// Fixed-length texts: what a field keeps of a text, read strictly as UTF-8
// and cut where a reader sees one character end.

#include "runtime/files/key_collation.h"
#include "runtime/text/fixed_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string REPLACEMENT = "\xEF\xBF\xBD"; // U+FFFD

// Builds the expected text for a number of malformed pieces; each replacement character takes
// three bytes, so two of them make six.
std::string replacements(int count)
{
    std::string out;
    for (int k = 0; k < count; ++k)
        out += REPLACEMENT;
    return out;
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

class StrictDecoding : public ::testing::TestWithParam<DecodeCase> {};

// A piece is the longest start of a valid sequence, or else a single byte. E2 82 could still
// become a character and gives one replacement; in E0 80 AF the 80 may not follow E0, so each of
// the three bytes gives its own.
TEST_P(StrictDecoding, EachMalformedPieceBecomesOneReplacementCharacter)
{
    EXPECT_EQ(rt::toCodePoints(GetParam().bytes), GetParam().expected);
}

// Some literals are split, as in "\x80" "b", because a hex escape takes in every hex digit that
// follows and would swallow the letter.
INSTANTIATE_TEST_SUITE_P(
    Utf8, StrictDecoding,
    ::testing::Values(DecodeCase{"TwoByteLetter", "M\xC3\xBCller", U"Müller"},
                      DecodeCase{"FourByteCharacter", "\xF0\x9F\x98\x80", U"\U0001F600"},
                      DecodeCase{"OverlongNul", "\xC0\x80", U"\uFFFD\uFFFD"},
                      DecodeCase{"OverlongSlash", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
                      DecodeCase{"OverlongFourBytes", "\xF0\x80\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      DecodeCase{"Surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
                      DecodeCase{"BeyondTheLastCodePoint", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      DecodeCase{"NeverALeadByte", "\xF5\x80", U"\uFFFD\uFFFD"},
                      DecodeCase{"StrayContinuation", "a\x80" "b", U"a\uFFFDb"},
                      DecodeCase{"CutShortAtTheEnd", "a\xE2\x82", U"a\uFFFD"},
                      DecodeCase{"CutShortBeforeAnother", "\xE2\x82" "a", U"\uFFFDa"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StrictDecoding, AWellFormedTextIsCountedInCharactersAnyOtherIsNot)
{
    // The count is of code points, with -1 for a text that is malformed anywhere. "Schloßstraße 12
    // Müller" has 25 bytes but 22 characters. Several malformed cases put the bad bytes after
    // eight or more plain ones, so a check that looks only at the start would miss them.
    const std::pair<std::string, long> cases[] = {
        {"", 0},
        {"Schulze-Schmidtke", 17},                            // ASCII beyond eight bytes
        {"Schlo\xC3\x9F" "stra\xC3\x9F" "e 12 M\xC3\xBCller", 22}, // two-byte letters among them
        {"Baumgartner \xF0\x9F\x98\x80", 13},
        {"a" + REPLACEMENT, 2},                               // written as a replacement character
        {"Baumgartner\xF0\x90\x80" "b", -1},                  // cut short, after eight plain bytes
        {"Baumgart\xC3", -1},
        {"\xC2" "Abcdefghij", -1},
        {"Abcdefgh\xC0\x80", -1},
    };
    for (const auto& [text, characters] : cases)
        EXPECT_EQ(rt::wellFormedLength(text), characters) << text;
}

TEST(StrictDecoding, StoredTextsNeverCarryMalformedBytes)
{
    // Two replacements, the slash and three more make six characters, so the width of ten cuts
    // nothing and the result shows the decoding alone.
    const rt::Text<10> text("\xC0\x80/\xED\xA0\x80");
    EXPECT_EQ(text.clip(), replacements(2) + "/" + replacements(3));
}

TEST(StrictDecoding, TheKeyOrderReadsTextsAsTheFieldsDo)
{
    // An overlong "/" is not a "/", but the characters that replace it.
    EXPECT_NE(rt::files::compareKeyText("\xE0\x80\xAF", "/"), 0);
    EXPECT_EQ(rt::files::compareKeyText("\xE0\x80\xAF", replacements(3)), 0);
    // The overlong NUL must neither end the text nor vanish, or the two keys would count as equal.
    EXPECT_NE(rt::files::compareKeyText("a\xC0\x80", "a"), 0);
}

// The width and the lengths are counted in code points, which is why the texts are held as UTF-32.
struct CutCase {
    const char* name;
    int width;
    std::u32string text;
    std::u32string kept;
};

class CutToWidth : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutToWidth, KeepsWholeCharactersAsAReaderSeesThem)
{
    rt::FixedText field(GetParam().width);
    field = rt::toUtf8(GetParam().text);
    EXPECT_EQ(field.clip(), rt::toUtf8(GetParam().kept));
    // Padding adds one blank for each unused place of the width, while the size counts bytes.
    // "Müller" at width 6 gives 7 + 6 - 6 = 7 bytes; "ab" at width 8 gives 2 + 8 - 2 = 8.
    EXPECT_EQ(field.padded().size(), rt::toUtf8(GetParam().kept).size() +
                                         static_cast<size_t>(GetParam().width) - GetParam().kept.size());
}

// Three accented letters are six code points. A plain cut at 5 would leave a bare "e" at the end,
// so the field goes back to 4. A flag is two code points, so at width 3 "AB" stays alone, and a
// first character that does not fit leaves the field empty.
INSTANTIATE_TEST_SUITE_P(
    Texts, CutToWidth,
    ::testing::Values(CutCase{"WidthCountsCharactersNotBytes", 6, U"Müller", U"Müller"},
                      CutCase{"LongerTextIsCut", 4, U"Müller", U"Müll"},
                      CutCase{"TrailingBlanksAreNotKept", 8, U"ab  ", U"ab"},
                      CutCase{"AccentAtTheCutGoesWithItsLetter", 5, U"e\u0301e\u0301e\u0301", U"e\u0301e\u0301"},
                      CutCase{"AccentJustInside", 4, U"e\u0301e\u0301x", U"e\u0301e\u0301"},
                      CutCase{"HalfAFlagIsNotKept", 3, U"AB\U0001F1E9\U0001F1EA", U"AB"},
                      CutCase{"AWholeFlagFits", 4, U"AB\U0001F1E9\U0001F1EA", U"AB\U0001F1E9\U0001F1EA"},
                      CutCase{"JoinedEmojiStaysWhole", 3, U"a\U0001F469\u200D\U0001F467", U"a"},
                      CutCase{"FirstCharacterTooWideForTheField", 1, U"e\u0301", U""}),
    [](const auto& info) { return std::string(info.param.name); });

// A text that is well-formed and fits is kept as it is; every other goes
// through the same decoding, cutting and repair.
struct KeptCase {
    const char* name;
    int width;
    std::string text;
    std::string kept;
};

class KeptAsWritten : public ::testing::TestWithParam<KeptCase> {};

// Checks one stored text through each way of reading it: clipped, as a view, as blank or not,
// compared and padded. It then checks that copying between fields gives the same text as assigning
// it directly.
TEST_P(KeptAsWritten, AsTheCharactersSayAndComparedByThem)
{
    const KeptCase& c = GetParam();
    rt::FixedText field(c.width);
    field = c.text;
    EXPECT_EQ(field.clip(), c.kept);
    EXPECT_EQ(field.clipView(), c.kept);
    EXPECT_EQ(field.isBlank(), c.kept.empty());
    EXPECT_TRUE(field == c.kept + "  ");
    // The padded text is built from code points, so "Schulze" at width 8 gets one blank. The
    // subtraction is unsigned, so the kept text of a case must never be longer than its width.
    EXPECT_EQ(field.padded(), rt::toUtf8(rt::toCodePoints(c.kept) +
                                         std::u32string(static_cast<size_t>(c.width) -
                                                            rt::toCodePoints(c.kept).size(),
                                                        U' ')));
    rt::FixedText copy(c.width);
    copy = field;
    EXPECT_TRUE(copy == field);
    // Cutting a text already stored must end where cutting the original does: "Müller" at width 5
    // is "Mülle" either way. The smallest width in the table is 2, which leaves at least 1 here.
    rt::FixedText narrower(c.width - 1);
    narrower = field;
    rt::FixedText direct(c.width - 1);
    direct = c.text;
    EXPECT_EQ(narrower.clip(), direct.clip());
}

// The cases lie on both sides of fitting: "Müller" fills width 6 exactly though it has 7 bytes,
// and a malformed text short enough for its field must still be repaired.
INSTANTIATE_TEST_SUITE_P(
    Texts, KeptAsWritten,
    ::testing::Values(KeptCase{"Ascii", 8, "Schulze", "Schulze"},
                      KeptCase{"LettersOfSeveralBytes", 8, "Stra\xC3\x9F" "e \xF0\x9F\x98\x80", "Stra\xC3\x9F" "e \xF0\x9F\x98\x80"},
                      KeptCase{"AReplacementCharacterAsWritten", 3, "a" + REPLACEMENT + "b", "a" + REPLACEMENT + "b"},
                      KeptCase{"MalformedButShortEnough", 6, "a\xF0\x90\x80" "b", "a" + REPLACEMENT + "b"},
                      KeptCase{"ExactlyTheWidth", 6, "M\xC3\xBCller", "M\xC3\xBCller"},
                      KeptCase{"TrailingBlanksWithinTheWidth", 8, "ab   ", "ab"},
                      KeptCase{"TrailingBlanksBeyondTheWidth", 3, "ab     ", "ab"},
                      // A prepended mark holds on to the blank after it, so a cut there takes both.
                      KeptCase{"PrependedMarkBeforeBlanksBeyondTheWidth", 2, "a\xD8\x80   ", "a"},
                      KeptCase{"NothingButBlanks", 4, "   ", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// F0 90 80 is one sequence cut short, so the field holds three characters. The other side of a
// comparison is decoded in the same way, and the bad bytes are replaced and not dropped, hence no
// match with "ab".
TEST(FixedTexts, AMalformedTextComparesAsTheCharactersItIsReadAs)
{
    const rt::Text<10> field("a\xF0\x90\x80" "b");
    EXPECT_TRUE(field == "a\xF0\x90\x80" "b ");
    EXPECT_TRUE(field == "a" + REPLACEMENT + "b");
    EXPECT_FALSE(field == "ab");
}

TEST(FixedTexts, AssigningBetweenWidthsCutsAndComparisonIgnoresTrailingBlanks)
{
    rt::Text<40> name("Fischer, Fritz");
    rt::Text<5> shortName;
    shortName = name;
    EXPECT_EQ(shortName.clip(), "Fisch");
    // The five characters fill the width, so padding adds nothing; the 14 characters of the longer
    // field get 26 blanks to reach 40.
    EXPECT_EQ(shortName.padded(), "Fisch");
    EXPECT_TRUE(name == "Fischer, Fritz   ");
    // Only trailing blanks are ignored; a text that is merely the beginning of the other is not
    // equal to it.
    EXPECT_FALSE(name == "Fischer");
    EXPECT_EQ(name.padded().size(), 40u);
}

} // namespace
