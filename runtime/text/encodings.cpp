#include "runtime/text/encodings.h"

#include "runtime/text/utf8.h"

namespace rt {

namespace {

// Windows-1252 at 0x80 to 0x9F; 0 where the code page has no character.
constexpr char32_t windows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char32_t fromWindows1252(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F) {
        const char32_t c = windows1252High[byte - 0x80];
        return c != 0 ? c : REPLACEMENT_CHARACTER;
    }
    return byte;
}

// ISO-8859-15 is Latin-1 with eight places changed, the euro sign among them.
char32_t fromIso8859_15(unsigned char byte)
{
    switch (byte) {
    case 0xA4: return 0x20AC;
    case 0xA6: return 0x0160;
    case 0xA8: return 0x0161;
    case 0xB4: return 0x017D;
    case 0xB8: return 0x017E;
    case 0xBC: return 0x0152;
    case 0xBD: return 0x0153;
    case 0xBE: return 0x0178;
    default: return byte;
    }
}

} // namespace

std::string singleByteToUtf8(std::string_view bytes, SingleByteEncoding encoding)
{
    std::u32string chars;
    chars.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        chars.push_back(encoding == SingleByteEncoding::Windows1252 ? fromWindows1252(b) : fromIso8859_15(b));
    }
    return toUtf8(chars);
}

bool isValidUtf8(std::string_view bytes)
{
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    for (size_t at = 0; at < bytes.size();) {
        const size_t start = at;
        // A written U+FFFD is a character; one made for a malformed piece is not.
        if (decodeNext(bytes, at) == REPLACEMENT_CHARACTER && bytes.substr(start, 3) != replacement)
            return false;
    }
    return true;
}

} // namespace rt
