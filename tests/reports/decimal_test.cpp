// The one-digit decimal of the runs' percentage and its numeric picture.

#include "runtime/text/decimal.h"

#include <gtest/gtest.h>

namespace {

TEST(Decimal1, ASharePerCentIsCutAfterItsFirstDigit)
{
    struct Case {
        std::int64_t part;
        std::int64_t whole;
        std::int64_t tenths;
    };
    // The share is cut, not rounded: 2 of 3 is 66.66… and gives 666 tenths, 1999 of 2000 is 99.95
    // and gives 999. A part above the whole goes past 100 per cent, and 2147483647 times 1000
    // needs more than 32 bits on the way.
    const Case cases[] = {{1, 4, 250}, {1, 3, 333}, {2, 3, 666}, {1, 8, 125}, {1, 1000, 1},
                          {1, 1001, 0}, {1999, 2000, 999}, {2000, 2000, 1000}, {5, 4, 1250},
                          {2147483647, 2147483647, 1000}, {1, 2147483647, 0}};
    for (const Case& each : cases)
        EXPECT_EQ(rt::Decimal1::percentage(each.part, each.whole).inTenths(), each.tenths)
            << each.part << " of " << each.whole;
    EXPECT_THROW(rt::Decimal1::percentage(1, 0), std::domain_error);
}

TEST(Decimal1, ThePictureRightAlignsInItsWidth)
{
    struct Case {
        std::int64_t tenths;
        const char* picture;
        const char* shown;
    };
    // The width counts the sign and the point, so 1234.5 needs six places and fills N5.1 with "#".
    // Without decimals the picture rounds, unlike percentage: 33.5 shows as 34.
    const Case cases[] = {{4, "N5.1", "  0.4"},   {333, "N5.1", " 33.3"}, {1000, "N5.1", "100.0"},
                          {0, "N5.1", "  0.0"},   {-25, "N5.1", " -2.5"}, {12345, "N5.1", "#####"},
                          {333, "N3", " 33"},     {335, "N3", " 34"},     {333, "n6.1", "  33.3"}};
    for (const Case& each : cases)
        EXPECT_EQ(rt::format(rt::Decimal1::tenths(each.tenths), each.picture), each.shown)
            << each.tenths << " " << each.picture;
    for (const char* unknown : {"S20", "N", "N5.2", "N5x", "N.1"})
        EXPECT_THROW(rt::format(rt::Decimal1(), unknown), std::invalid_argument) << unknown;
}

} // namespace
