// Sort keys, which the server orders by, order names as the key order
// does, bytewise.

#include "runtime/files/key_collation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int sign(int value)
{
    return (value > 0) - (value < 0);
}

int byteOrder(const std::string& a, const std::string& b)
{
    return sign(a.compare(b));
}

// Names that are awkward for an order made of bytes: case, umlauts and
// their base letters, ß against ss and st, accents, blanks inside and at
// the end, digits and punctuation, emoji, letters beyond the Latin table,
// a zero byte, and malformed UTF-8 (sorting as U+FFFD).
const std::vector<std::string> NAMES = {
    "",
    " ",
    "a",
    "A",
    "a ",
    "a b",
    "ab",
    "Ab",
    "Äb",
    "äb",
    "Aa",
    "Ae",
    "Æ",
    "ae",
    "Müller",
    "Mueller",
    "Muller",
    "MÜLLER",
    "Mülller",
    "Strauß",
    "Strauss",
    "Straust",
    "Strausz",
    "STRAUẞ",
    "Straub",
    "Élan",
    "elan",
    "Ølberg",
    "Oe",
    "Œuvre",
    "Zürich",
    "zz",
    "Ω",
    "日本",
    "😀",
    "😀a",
    "a😀",
    "\xEF\xBF\xBD",       // U+FFFD itself
    "\xFF",               // a byte that begins nothing
    "a\xC3",              // cut in the middle of a letter
    "\xED\xA0\x80",       // a surrogate written as UTF-8
    "\xC0\xAF",           // an overlong form
    std::string("a\0b", 3),
    std::string("\0", 1),
    "1",
    "10",
    "9",
    "-",
    "O'Brien",
    "x;DROP TABLE adressen",
    "back\\slash",
};

TEST(SortKey, BytesOrderNamesAsTheKeyOrderDoes)
{
    for (const std::string& a : NAMES)
        for (const std::string& b : NAMES)
            EXPECT_EQ(byteOrder(rt::files::keySortText(a), rt::files::keySortText(b)),
                      sign(rt::files::compareKeyText(a, b)))
                << "\"" << a << "\" against \"" << b << "\"";
}

TEST(SortKey, NamesEqualInTheKeyOrderHaveOneSortKey)
{
    const std::vector<std::vector<std::string>> equals = {
        {"Müller", "MULLER", "muller", "MüLLER", "Muller   "},
        {"Strauß", "STRAUSS", "strauẞ"},
        {"Ölberg", "olberg", "ØLBERG"},
        {"Élan", "elan", "ÉLAN"},
        {"\xFF", "\xEF\xBF\xBD", "\xC0"},
    };
    for (const auto& group : equals)
        for (const std::string& name : group)
            EXPECT_EQ(rt::files::keySortText(name), rt::files::keySortText(group.front())) << name;
}

} // namespace
