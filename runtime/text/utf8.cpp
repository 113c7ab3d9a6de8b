#include "runtime/text/utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace rt {

namespace {

struct Lead {
    int length;       // bytes in the whole sequence; 0: not a lead byte
    char32_t bits;    // the lead byte's share of the code point
    unsigned char low;  // the range the second byte must lie in, which is
    unsigned char high; // what rules out overlong forms, surrogates and
                        // code points beyond U+10FFFF
};

Lead leadOf(unsigned char byte)
{
    if (byte < 0x80)
        return {1, byte, 0, 0};
    if (byte >= 0xC2 && byte <= 0xDF)
        return {2, byte & 0x1Fu, 0x80, 0xBF};
    if (byte == 0xE0)
        return {3, 0, 0xA0, 0xBF};
    if (byte == 0xED)
        return {3, 0x0D, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF)
        return {3, byte & 0x0Fu, 0x80, 0xBF};
    if (byte == 0xF0)
        return {4, 0, 0x90, 0xBF};
    if (byte == 0xF4)
        return {4, 0x04, 0x80, 0x8F};
    if (byte >= 0xF1 && byte <= 0xF3)
        return {4, byte & 0x07u, 0x80, 0xBF};
    return {0, 0, 0, 0}; // 0x80-0xC1 and 0xF5-0xFF never begin a character
}

} // namespace

char32_t decodeNext(std::string_view utf8, size_t& at)
{
    const auto byteAt = [&](size_t index) { return static_cast<unsigned char>(utf8[index]); };
    const Lead lead = leadOf(byteAt(at));
    ++at;
    if (lead.length == 0)
        return REPLACEMENT_CHARACTER;
    char32_t point = lead.bits;
    for (int k = 1; k < lead.length; ++k) {
        if (at >= utf8.size())
            return REPLACEMENT_CHARACTER;
        const unsigned char next = byteAt(at);
        const unsigned char low = k == 1 ? lead.low : 0x80;
        const unsigned char high = k == 1 ? lead.high : 0xBF;
        if (next < low || next > high)
            return REPLACEMENT_CHARACTER; // the byte is read again as a start of its own
        point = (point << 6) | (next & 0x3Fu);
        ++at;
    }
    return point;
}

long wellFormedLength(std::string_view utf8)
{
    long count = 0;
    size_t at = 0;
    while (at < utf8.size()) {
        // Plain ASCII eight bytes at a time, up to the first byte that is not.
        if (std::uint64_t word = 0; at + sizeof word <= utf8.size()) {
            std::memcpy(&word, utf8.data() + at, sizeof word);
            const std::uint64_t high = word & 0x8080808080808080u;
            size_t ascii = 0;
            if (high == 0)
                ascii = sizeof word;
            else if constexpr (std::endian::native == std::endian::little)
                ascii = static_cast<size_t>(std::countr_zero(high)) / 8;
            at += ascii;
            count += static_cast<long>(ascii);
            if (ascii == sizeof word || at >= utf8.size())
                continue;
        }
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (lead < 0x80) {
            ++at;
            ++count;
            continue;
        }
        // Two bytes from C2 on are always well-formed (umlauts, ß).
        if (lead >= 0xC2 && lead <= 0xDF && at + 1 < utf8.size() &&
            (static_cast<unsigned char>(utf8[at + 1]) & 0xC0) == 0x80) {
            at += 2;
            ++count;
            continue;
        }
        // A replacement character is malformed input unless it was written as one.
        const size_t start = at;
        if (decodeNext(utf8, at) == REPLACEMENT_CHARACTER && utf8.substr(start, at - start) != "\xEF\xBF\xBD")
            return -1;
        ++count;
    }
    return count;
}

std::u32string toCodePoints(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    size_t at = 0;
    while (at < utf8.size())
        out.push_back(decodeNext(utf8, at));
    return out;
}

void appendUtf8(std::string& out, char32_t point)
{
    if (point >= 0xD800 && (point <= 0xDFFF || point > 0x10FFFF))
        point = REPLACEMENT_CHARACTER;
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

std::string toUtf8(std::u32string_view codePoints)
{
    std::string out;
    out.reserve(codePoints.size());
    for (const char32_t point : codePoints)
        appendUtf8(out, point);
    return out;
}

} // namespace rt
