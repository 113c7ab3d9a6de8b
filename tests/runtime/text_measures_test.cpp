// The small text functions every room shares: code points written as
// UTF-8, and the edits between two texts.

#include "runtime/text/edit_distance.h"
#include "runtime/text/utf8.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

namespace {

struct EncodeCase {
    char32_t point;
    std::string bytes;
};

TEST(Utf8Encoding, WritesEachPointInItsShortestForm)
{
    const EncodeCase cases[] = {
        {U'A', "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {U'ü', "\xC3\xBC"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {U'€', "\xE2\x82\xAC"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        // No surrogate and nothing beyond the last code point is a character.
        {0xD800, "\xEF\xBF\xBD"},
        {0xDFFF, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
    };
    for (const EncodeCase& c : cases) {
        std::string out = "x";
        rt::appendUtf8(out, c.point);
        EXPECT_EQ(out, "x" + c.bytes) << std::hex << static_cast<unsigned long>(c.point);
        // What is written reads back as the point, or as U+FFFD where it was none.
        size_t at = 1;
        const char32_t read = rt::decodeNext(out, at);
        EXPECT_EQ(at, out.size());
        EXPECT_EQ(read, c.bytes == "\xEF\xBF\xBD" ? rt::REPLACEMENT_CHARACTER : c.point);
    }
    EXPECT_EQ(rt::toUtf8(U"Müller €"), "M\xC3\xBCller \xE2\x82\xAC");
}

constexpr int NO_LIMIT = -1;

struct DistanceCase {
    const char* a;
    const char* b;
    int limit;
    int edits;
};

int edits(std::string_view a, std::string_view b, int limit)
{
    return limit == NO_LIMIT ? rt::editDistance(a, b) : rt::editDistance(a, b, limit);
}

TEST(EditDistance, CountsEditsUpToTheLimit)
{
    const DistanceCase cases[] = {
        {"hauptstrasse", "hauptstrasse", 2, 0},
        {"hauptstrasse", "hauptstrase", 2, 1},
        {"lindenstrasse", "lindnestrasse", 2, 2},
        {"lindenweg", "lindenhof", 2, 3},
        {"", "abc", 2, 3},
        {"abc", "", 5, 3},
        {"", "", 0, 0},
        {"kitten", "sitting", 1, 2},
        // Lengths far apart are past the limit without a table of edits.
        {"a", "abcdefgh", 3, 4},
        {"kitten", "sitting", INT_MAX - 1, 3},
        // Without a limit every edit counts.
        {"", "", NO_LIMIT, 0},
        {"", "zweckform 3475", NO_LIMIT, 14},
        {"avery l7160", "avery l7160", NO_LIMIT, 0},
        {"avery l7161", "avery l7160", NO_LIMIT, 1},
        {"herma 4226", "herma 4262", NO_LIMIT, 2},
        {"sunday", "saturday", NO_LIMIT, 3},
        {"abc", "xyz", NO_LIMIT, 3},
    };
    for (const DistanceCase& c : cases) {
        EXPECT_EQ(edits(c.a, c.b, c.limit), c.edits) << c.a << " / " << c.b;
        EXPECT_EQ(edits(c.b, c.a, c.limit), c.edits) << c.b << " / " << c.a;
    }
}

} // namespace
