// A file's bytes come to the decoder and the guess in pieces: wherever the
// pieces are cut, even inside a character or its mark, the text and the
// guess are the ones of the whole file.

#include "exchange/encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using exchange::Encoding;

struct PieceCase {
    std::string label;
    std::string bytes;
    Encoding encoding;
    std::string text; // in UTF-8
};

// Strings with zero bytes inside are given their length, since they would otherwise end at the
// first zero: the UTF-16LE case has 10 bytes, two each for M, ü and "!" and four for the emoji.
// Some literals are split so that a hex escape doesn't swallow the letter after it, as in "\xD8"
// followed by "a".
const std::vector<PieceCase> pieceCases = {
    {"UTF-8 with letters of two, three and four bytes", "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80!",
     Encoding::Utf8, "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80!"},
    {"malformed UTF-8 gives U+FFFD at its place", "a\xC3(b", Encoding::Utf8, "a\xEF\xBF\xBD(b"},
    {"UTF-16LE with a surrogate pair", std::string("M\0\xFC\0\x3D\xD8\x00\xDE!\0", 10), Encoding::Utf16Le,
     "M\xC3\xBC\xF0\x9F\x98\x80!"},
    {"UTF-16BE", std::string("\0M\0\xFC\x20\xAC", 6), Encoding::Utf16Be, "M\xC3\xBC\xE2\x82\xAC"},
    {"UTF-16 with a lone surrogate and an odd byte at the end", std::string("\x3D\xD8" "a\0b", 5), Encoding::Utf16Le,
     "\xEF\xBF\xBD" "a\xEF\xBF\xBD"},
    {"Windows-1252", "M\xFCller \x80", Encoding::Windows1252, "M\xC3\xBCller \xE2\x82\xAC"},
};

class Pieces : public testing::TestWithParam<PieceCase> {};

TEST_P(Pieces, TheTextIsTheSameWhereverThePiecesAreCut)
{
    const PieceCase& c = GetParam();
    // The text in one go has to be right first; after that a failure in the loop can only come
    // from the cut.
    ASSERT_EQ(exchange::toUtf8(c.bytes, c.encoding), c.text);
    // Both ends are included, so the first or the second piece is empty once. With the cut after 2
    // in the first case, C3 and BC, the two bytes of ü, come in different pieces.
    for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
        exchange::Decoder decoder(c.encoding);
        std::string text;
        // False says that more follows, so an unfinished character has to wait in the decoder. The
        // text is appended to by both calls.
        decoder.decode(std::string_view(c.bytes).substr(0, cut), text, false);
        // True ends the text: bytes still waiting have to come out now as U+FFFD, even when this
        // last piece is empty.
        decoder.decode(std::string_view(c.bytes).substr(cut), text, true);
        EXPECT_EQ(text, c.text) << "cut after " << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, Pieces, testing::ValuesIn(pieceCases), [](const auto& info) {
    std::string name;
    for (const char c : info.param.label)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name.push_back(c);
    return name;
});

TEST(EncodingGuess, IsTheGuessOfTheWholeFileWhereverItsPiecesAreCut)
{
    // Without a mark the bytes themselves decide. FC before "l" can't be UTF-8; 84 is a quotation
    // mark in Windows-1252 but a control character in ISO 8859-15, while A4 is the euro sign
    // there.
    const std::vector<std::pair<std::string, Encoding>> files = {
        {"\xFE\xFF\0A", Encoding::Utf16Be},
        {"\xFF\xFE" "A\0", Encoding::Utf16Le},
        {"\xEF\xBB\xBFM\xC3\xBCller", Encoding::Utf8Bom},
        {"M\xC3\xBCller \xF0\x9F\x98\x80", Encoding::Utf8},
        {"M\xFCller \x84", Encoding::Windows1252},
        {"M\xFCller \xA4", Encoding::Iso8859_15},
        {"Ende \xC3", Encoding::Windows1252}, // a character cut off at the end
        {"ab\xFE\xBD\xBD\xBD\xBD", Encoding::Windows1252}, // no start of a character, kept back at a cut
    };
    for (const auto& [bytes, encoding] : files) {
        ASSERT_EQ(exchange::detectEncoding(bytes), encoding) << bytes;
        for (size_t cut = 0; cut <= bytes.size(); ++cut) {
            // A new guess for each cut, as it carries what it has seen from one piece to the next.
            exchange::EncodingGuess guess;
            guess.add(std::string_view(bytes).substr(0, cut));
            guess.add(std::string_view(bytes).substr(cut));
            EXPECT_EQ(guess.result(), encoding) << bytes << " cut after " << cut;
        }
    }
}

} // namespace
