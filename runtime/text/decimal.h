#pragma once
// A decimal number with one digit after the point, kept in whole tenths:
// decimal arithmetic, never floating point. Numeric pictures such as
// "N5.1" format it.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

class Decimal1 {
public:
    constexpr Decimal1() = default;
    static constexpr Decimal1 tenths(std::int64_t count) { return Decimal1(count); }
    static constexpr Decimal1 whole(std::int64_t count) { return Decimal1(count * 10); }
    // part ÷ whole × 100, the division first, stored cut after the first
    // digit (99.96 is 99.9: a share reaches 100.0 only when it is all).
    // The whole must not be 0.
    static Decimal1 percentage(std::int64_t part, std::int64_t whole);

    constexpr std::int64_t inTenths() const { return tenths_; }
    constexpr std::int64_t wholePart() const { return tenths_ / 10; } // cut towards 0
    constexpr auto operator<=>(const Decimal1&) const = default;

private:
    constexpr explicit Decimal1(std::int64_t tenths) : tenths_(tenths) {}
    std::int64_t tenths_ = 0;
};

// A numeric picture "N<width>.<digits>" (digits 0 or 1): right-aligned in
// width characters, with that many digits after the point.
std::string format(Decimal1 value, std::string_view picture);

} // namespace rt
