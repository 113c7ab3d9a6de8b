#pragma once
// A length on paper, exact in both report units: it counts tenths of a
// micrometre, so millimetres and thousandths of an inch (25.4 µm) are
// whole numbers of it. Every conversion to device units goes through here.

#include <compare>
#include <cstdint>

namespace rt {

enum class ReportUnits {
    Millimetres,
    ThousandthsOfInch,
    // The length type's own tenths of a micrometre, for measures taken from
    // elsewhere (the label catalogue) that neither unit holds exactly.
    Exact,
};

class Length {
public:
    static constexpr std::int64_t PER_MILLIMETRE = 10000;
    static constexpr std::int64_t PER_THOUSANDTH_INCH = 254;
    static constexpr std::int64_t PER_INCH = 254000;

    constexpr Length() = default;
    static constexpr Length millimetres(std::int64_t count) { return Length(count * PER_MILLIMETRE); }
    static constexpr Length thousandthsOfInch(std::int64_t count) { return Length(count * PER_THOUSANDTH_INCH); }
    static constexpr Length points(std::int64_t count) { return Length(count * PER_INCH / 72); }
    static constexpr Length in(ReportUnits units, std::int64_t count)
    {
        switch (units) {
        case ReportUnits::Millimetres: return millimetres(count);
        case ReportUnits::ThousandthsOfInch: return thousandthsOfInch(count);
        case ReportUnits::Exact: return Length(count);
        }
        return Length(count);
    }

    constexpr std::int64_t raw() const { return raw_; }
    constexpr double inMillimetres() const { return static_cast<double>(raw_) / PER_MILLIMETRE; }
    // Device units of a device with this many dots per inch.
    constexpr double onDevice(int dotsPerInch) const
    {
        return static_cast<double>(raw_) * dotsPerInch / PER_INCH;
    }

    constexpr Length operator+(Length other) const { return Length(raw_ + other.raw_); }
    constexpr Length operator-(Length other) const { return Length(raw_ - other.raw_); }
    constexpr Length operator*(std::int64_t factor) const { return Length(raw_ * factor); }
    constexpr Length operator/(std::int64_t divisor) const { return Length(raw_ / divisor); }
    constexpr std::int64_t operator/(Length other) const { return raw_ / other.raw_; }
    constexpr auto operator<=>(const Length&) const = default;

private:
    constexpr explicit Length(std::int64_t raw) : raw_(raw) {}
    std::int64_t raw_ = 0;
};

struct LengthRect {
    Length x;
    Length y;
    Length width;
    Length height;
    friend bool operator==(const LengthRect&, const LengthRect&) = default;
};

} // namespace rt
