#include "exchange/encoding.h"

#include "runtime/text/encodings.h"
#include "runtime/text/utf8.h"

#include <algorithm>
#include <cctype>

namespace exchange {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

std::string normalName(std::string_view name)
{
    std::string normal;
    for (const char c : name)
        if (c != '-' && c != '_' && c != ' ')
            normal.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return normal;
}

} // namespace

std::string encodingName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8: return "UTF-8";
    case Encoding::Utf8Bom: return "UTF-8 with BOM";
    case Encoding::Windows1252: return "Windows-1252";
    case Encoding::Iso8859_15: return "ISO-8859-15";
    }
    return {};
}

std::optional<Encoding> encodingByName(std::string_view name)
{
    const std::string normal = normalName(name);
    if (normal == "utf8")
        return Encoding::Utf8;
    if (normal == "utf8bom" || normal == "utf8withbom")
        return Encoding::Utf8Bom;
    if (normal == "windows1252" || normal == "cp1252" || normal == "iso88591" || normal == "latin1" ||
        normal == "ansi")
        return Encoding::Windows1252;
    if (normal == "iso885915" || normal == "latin9")
        return Encoding::Iso8859_15;
    return std::nullopt;
}

Encoding detectEncoding(std::string_view bytes)
{
    if (bytes.starts_with(byteOrderMark))
        return Encoding::Utf8Bom;
    if (rt::isValidUtf8(bytes))
        return Encoding::Utf8;
    // 0x80 to 0x9F are letters and quotes in Windows-1252, unused controls in ISO-8859-15.
    const bool windowsOwn = std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x80 && b <= 0x9F;
    });
    if (!windowsOwn && bytes.find('\xA4') != std::string_view::npos)
        return Encoding::Iso8859_15;
    return Encoding::Windows1252;
}

std::string toUtf8(std::string_view bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
    case Encoding::Utf8Bom:
        if (bytes.starts_with(byteOrderMark))
            bytes.remove_prefix(byteOrderMark.size());
        // Malformed pieces become U+FFFD, as everywhere texts are read.
        return rt::toUtf8(rt::toCodePoints(bytes));
    case Encoding::Windows1252:
        return rt::singleByteToUtf8(bytes, rt::SingleByteEncoding::Windows1252);
    case Encoding::Iso8859_15:
        return rt::singleByteToUtf8(bytes, rt::SingleByteEncoding::Iso8859_15);
    }
    return {};
}

bool looksBinary(std::string_view bytes)
{
    size_t controls = 0;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0)
            return true;
        if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') || b == 0x7F)
            ++controls;
    }
    return controls * 100 > bytes.size();
}

} // namespace exchange
