/*
 * Text of a fixed width, counted in code points rather than bytes. UTF-8 is decoded on the way in,
 * cut to the width and stored without its trailing blanks; padded() puts the blanks back and
 * clip() leaves them off, both encoding to UTF-8 again. Assignments go through fitted(), so a text
 * of blanks and an empty one are stored alike, and isBlank() need only look for emptiness.
 */
#include "runtime/fixed_text.h"

namespace rt {

namespace {
std::u32string fitted(std::u32string chars, int width)
{
    // The cut comes before the trimming, as it can leave blanks at the new end: "ab  cd" at width
    // 4 becomes "ab  " and then "ab".
    if (static_cast<int>(chars.size()) > width)
        chars.resize(static_cast<size_t>(width));
    const auto last = chars.find_last_not_of(U' ');
    chars.erase(last == std::u32string::npos ? 0 : last + 1);
    return chars;
}
} // namespace

std::u32string toCodePoints(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits give the length, 0 for a byte that cannot start a character.
        // 0xC3 0xA9 has length 2: 0x03 shifted by 6, joined with 0x29, gives U+00E9.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t point = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length > 0 && i + static_cast<size_t>(length) <= utf8.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            if ((next >> 6) != 0x2)
                valid = false;
            else
                point = (point << 6) | (next & 0x3F);
        }
        // Only the lead byte is given up, so a good character right after a broken one survives:
        // 0xE2 0x41 gives U+FFFD and then "A".
        if (!valid) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(point);
        i += static_cast<size_t>(length);
    }
    return out;
}

std::string toUtf8(std::u32string_view codePoints)
{
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t point : codePoints) {
        if (point < 0x80) {
            out.push_back(static_cast<char>(point));
        } else if (point < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (point >> 6)));
            out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
        } else if (point < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (point >> 12)));
            out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (point >> 18)));
            out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
        }
    }
    return out;
}

FixedText::FixedText(int width) : width_(width) {}

FixedText::FixedText(int width, std::string_view utf8) : width_(width)
{
    *this = utf8;
}

FixedText& FixedText::operator=(std::string_view utf8)
{
    chars_ = fitted(toCodePoints(utf8), width_);
    return *this;
}

FixedText& FixedText::operator=(const FixedText& other)
{
    // The width is not taken over: "Hamburg" from a wider field arrives in one of width 4 as
    // "Hamb".
    if (this != &other)
        chars_ = fitted(other.chars_, width_);
    return *this;
}

std::string FixedText::padded() const
{
    std::u32string all = chars_;
    all.resize(static_cast<size_t>(width_), U' ');
    return toUtf8(all);
}

std::string FixedText::clip() const
{
    return toUtf8(chars_);
}

bool FixedText::isBlank() const
{
    return chars_.empty();
}

void FixedText::clear()
{
    chars_.clear();
}

bool FixedText::operator==(std::string_view utf8) const
{
    // Fitted to its own length, the argument loses only trailing blanks and is never cut: a stored
    // "Hamb" equals "Hamb  " but not "Hamburg".
    return chars_ == fitted(toCodePoints(utf8), static_cast<int>(toCodePoints(utf8).size()));
}

} // namespace rt
