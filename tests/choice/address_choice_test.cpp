// A choice of addresses in words, the choices that hold nothing, and the
// batch program's ranges.

#include "choice/address_choice.h"

#include <gtest/gtest.h>

namespace {

using choice::AddressChoice;

// The values stand in the order first and last postal code, city, first and last name, then the
// flag for complete addresses. Parts left empty add nothing to the words, and those present are
// joined by commas in that same order.
TEST(AddressChoice, IsNamedInWords)
{
    EXPECT_EQ(choice::describe({}), "");
    EXPECT_EQ(choice::describe({"80000", "81999", "", "", ""}), "PLZ 80000–81999");
    EXPECT_EQ(choice::describe({"", "", "München", "", ""}), "Ort München");
    EXPECT_EQ(choice::describe({"01067", "01999", "Dresden", "A", "M"}), "PLZ 01067–01999, Ort Dresden, Namen A–M");
    EXPECT_EQ(choice::describe({"", "", "", "", "", true}), "with name, street and city");
    EXPECT_EQ(choice::describe({"80000", "81999", "", "", "", true}), "PLZ 80000–81999, with name, street and city");
}

struct ProblemCase {
    const char* name;
    AddressChoice chosen;
    const char* problem; // empty: usable
};

class Problems : public ::testing::TestWithParam<ProblemCase> {};

// The whole message is compared, so a change of wording in the program has to be made in the table
// too.
TEST_P(Problems, AreFoundInChoicesThatHoldNothing)
{
    EXPECT_EQ(choice::problemWith(GetParam().chosen), GetParam().problem);
}

// The end of a name range takes in the names that begin with it, so "Ma" to "M" is usable although
// "Ma" sorts after "M", while "N" to "M" holds nothing. Case and umlauts do not count: "mü" to
// "MU" is no reversal. The too long postal codes are in ascending order, so that only their length
// can be the problem. The last argument turns each case's name into the test's name, which
// GoogleTest requires to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, Problems,
    ::testing::Values(
        ProblemCase{"All", {}, ""},
        ProblemCase{"PostalCodes", {"01067", "01999", "", "", ""}, ""},
        ProblemCase{"OnePostalCode", {"80331", "80331", "", "", ""}, ""},
        ProblemCase{"PostalCodesReversed", {"81999", "80000", "", "", ""},
                    "The postal codes 81999 to 80000 are reversed: they hold no address."},
        ProblemCase{"PostalCodesComparedAsTexts", {"01067", "1999", "", "", ""}, ""},
        ProblemCase{"PostalCodeWithoutItsEnd", {"80000", "", "", "", ""},
                    "A range of postal codes needs both its first and its last postal code."},
        ProblemCase{"PostalCodeTooLong", {"800000", "819999", "", "", ""}, "A postal code has at most 5 characters."},
        ProblemCase{"Names", {"", "", "", "A", "M"}, ""},
        ProblemCase{"NamesWithinTheirEnd", {"", "", "", "Ma", "M"}, ""},
        ProblemCase{"NamesIgnoringCaseAndUmlauts", {"", "", "", "mü", "MU"}, ""},
        ProblemCase{"NamesReversed", {"", "", "", "N", "M"},
                    "The names N to M are reversed: they hold no address."},
        ProblemCase{"NameWithoutItsEnd", {"", "", "", "", "M"},
                    "A range of names needs both its first and its last name."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AddressChoice, ReadsTheBatchProgramsRanges)
{
    AddressChoice chosen;
    EXPECT_TRUE(choice::readPlzRange("80000-81999", chosen));
    EXPECT_EQ(chosen.plzFrom, "80000");
    EXPECT_EQ(chosen.plzTo, "81999");
    // Spaces around either end are dropped, so the fields hold the bare names.
    EXPECT_TRUE(choice::readNameRange(" Meier .. Müller ", chosen));
    EXPECT_EQ(chosen.namesFrom, "Meier");
    EXPECT_EQ(chosen.namesTo, "Müller");
    // Each range needs both ends and its own separator, a single hyphen for postal codes and two
    // dots for names; hence "A-M" is no range of names.
    EXPECT_FALSE(choice::readPlzRange("-", chosen)) << "an empty range";
    EXPECT_FALSE(choice::readPlzRange("80000-", chosen));
    EXPECT_FALSE(choice::readNameRange("..M", chosen));
    EXPECT_FALSE(choice::readPlzRange("80000", chosen));
    EXPECT_FALSE(choice::readPlzRange("1-2-3", chosen));
    EXPECT_FALSE(choice::readNameRange("A-M", chosen));
}

} // namespace
