/*
 * Computes shares as whole tenths in integer arithmetic and turns tenths into right-aligned text.
 * A share is cut when it is made; rounding happens only in format, for a picture without a
 * decimal.
 */
#include "runtime/text/decimal.h"

#include <charconv>
#include <stdexcept>

namespace rt {

// 2 of 3 gives 2000 / 3 = 666 tenths, that is 66.6.
Decimal1 Decimal1::percentage(std::int64_t part, std::int64_t whole)
{
    if (whole == 0)
        throw std::domain_error("a share of nothing has no value");
    // The quotient has as many digits as its first decimal needs, so
    // dividing first and multiplying by 100 gives exactly these tenths.
    return Decimal1(part * 1000 / whole);
}

std::string format(Decimal1 value, std::string_view picture)
{
    int width = 0;
    int digits = 0;
    const auto bad = [&] { return std::invalid_argument("unknown numeric picture: " + std::string(picture)); };
    if (picture.size() < 2 || (picture[0] != 'N' && picture[0] != 'n'))
        throw bad();
    const char* end = picture.data() + picture.size();
    auto [afterWidth, widthError] = std::from_chars(picture.data() + 1, end, width);
    if (widthError != std::errc())
        throw bad();
    if (afterWidth != end) {
        if (*afterWidth != '.' || std::from_chars(afterWidth + 1, end, digits).ptr != end)
            throw bad();
    }
    if (digits > 1)
        throw bad();

    const std::int64_t tenths = value.inTenths();
    const std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
    std::string text = tenths < 0 ? "-" : "";
    // Without a decimal, halves round away from zero: 125 tenths give 130 / 10 = 13, and 999
    // tenths (99.9) give 100.
    text += std::to_string(digits == 1 ? magnitude / 10 : (magnitude + 5) / 10);
    if (digits == 1)
        text += "." + std::to_string(magnitude % 10);
    // A number too wide fills the field with # instead of losing digits: 1234.5 needs six
    // characters, so N5.1 gives #####.
    if (static_cast<int>(text.size()) > width)
        return std::string(static_cast<size_t>(width), '#');
    return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

} // namespace rt
