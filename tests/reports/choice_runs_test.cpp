// Label and list runs with a choice of addresses: exactly the chosen
// addresses, in name order, the progress counted over the chosen ones;
// with all addresses chosen, every address as before.

#include "choice/current_choice.h"
#include "reports/labels.h"
#include "reports/progress.h"
#include "reports/reportbyname.h"
#include "tests/reports/report_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using choice::AddressChoice;
using data_testing::address;
using report_testing::ReportTest;

// Added out of name order; the names begin with what the runs print.
std::vector<data::AdrRecord> club()
{
    // Eight addresses, whose spellings of one city and whose postal codes with and without a
    // leading zero tell the cases below apart. The names must stay the same as those in EVERY,
    // which printedNames compares exactly.
    return {
        address("Meier, Anna", "", "Lindenweg 1", "80331", "München"),
        address("Albers, Jan", "", "Hafenstr. 2", "20095", "Hamburg"),
        address("Zeller, Otto", "", "Am Bach 3", "81999", "MÜNCHEN"),
        address("Müller, Hans", "", "Hauptstr. 4", "01067", "Dresden"),
        address("Berger, Eva", "", "Ring 5", "80000", "Muenchen"),
        address("Mahler, Gustav", "", "Oper 6", "01999", "Dresden"),
        address("Schmidt, Udo", "", "Weg 7", "82000", "Starnberg"),
        address("Nagel, Ida", "", "Platz 8", "1999", "Wien"),
    };
}

struct ChoiceCase {
    const char* name;
    AddressChoice chosen;
    std::vector<std::string> names; // in name order
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of ChoiceCase;
// a failing case is then shown by its name instead of its raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* out)
{
    *out << c.name;
}

// Stands before CASES, which copies it while the statics of this file are initialised in order of
// definition.
const std::vector<std::string> EVERY = {"Albers, Jan", "Berger, Eva", "Mahler, Gustav", "Meier, Anna",
                                        "Müller, Hans", "Nagel, Ida",  "Schmidt, Udo",   "Zeller, Otto"};

// The choice holds the postal codes from and to, the city, then the names from and to; an empty
// text sets no limit. An upper name limit takes in the names that begin with it: "Ma" to "M" still
// yields "Müller, Hans", and "B" to "Mei" includes "Meier, Anna" but not "Müller, Hans". The city
// ignores case, yet "münchen" does not find "Muenchen".
const ChoiceCase CASES[] = {
    {"All", {}, EVERY},
    {"PostalCodes", {"80000", "81999", "", "", ""}, {"Berger, Eva", "Meier, Anna", "Zeller, Otto"}},
    // Compared as texts: "1999" comes after "01999".
    {"PostalCodesWithLeadingZeros", {"01067", "01999", "", "", ""}, {"Mahler, Gustav", "Müller, Hans"}},
    {"City", {"", "", "münchen", "", ""}, {"Meier, Anna", "Zeller, Otto"}},
    {"Names", {"", "", "", "Ma", "M"}, {"Mahler, Gustav", "Meier, Anna", "Müller, Hans"}},
    {"PostalCodesAndNames", {"01000", "82000", "", "B", "Mei"}, {"Berger, Eva", "Mahler, Gustav", "Meier, Anna"}},
    {"NoneChosen", {"90000", "99999", "", "", ""}, {}},
};

class ChosenRun : public ReportTest, public ::testing::WithParamInterface<ChoiceCase> {
protected:
    void TearDown() override
    {
        // The choice outlives a test, so it is set back to all addresses for the next one.
        choice::choose({});
        // The watcher holds this fixture's address and must be gone before the fixture is.
        reports::watchRecordsRead({});
        ReportTest::TearDown();
    }

    // The first line of every band printed, in order.
    std::vector<std::string> printedNames() const
    {
        // An address printed twice is listed twice, so a repeated label fails the comparison as a
        // missing one does.
        std::vector<std::string> names;
        for (const rt::Page& page : pages)
            for (const rt::PageItem& item : page.items)
                for (const std::string& name : EVERY)
                    if (item.text == name)
                        names.push_back(name);
        return names;
    }

    // No real count is -1, so a run that never reports progress fails the comparison with the
    // number of names.
    std::int32_t lastRead = -1;
    std::int32_t lastTotal = -1;
    void watch()
    {
        // Each report overwrites the one before, which leaves the final counts after the run.
        reports::watchRecordsRead([this](std::int32_t read, std::int32_t total) {
            lastRead = read;
            lastTotal = total;
        });
    }
};

TEST_P(ChosenRun, LabelsPrintExactlyTheChosenAddressesAndCountOnlyThem)
{
    data_testing::makeAddressFile(club());
    choice::choose(GetParam().chosen);
    watch();
    run(reports::LABELS39);
    EXPECT_EQ(printedNames(), GetParam().names);
    // With nobody chosen, only the absence of names is checked, not the progress.
    if (!GetParam().names.empty()) {
        EXPECT_EQ(lastRead, static_cast<std::int32_t>(GetParam().names.size()));
        // For PostalCodes both are 3, not the 8 addresses in the file.
        EXPECT_EQ(lastTotal, lastRead) << "the thermometer counts the chosen addresses";
    }
}

TEST_P(ChosenRun, TheListPrintsExactlyTheChosenAddressesAndCountsOnlyThem)
{
    data_testing::makeAddressFile(club());
    choice::choose(GetParam().chosen);
    watch();
    run(reports::REPORTBYNAME);
    EXPECT_EQ(printedNames(), GetParam().names);
    if (!GetParam().names.empty()) {
        EXPECT_EQ(lastRead, static_cast<std::int32_t>(GetParam().names.size()));
        EXPECT_EQ(lastTotal, lastRead);
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, ChosenRun, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportTest, WithAllAddressesChosenARunPrintsThePagesItPrintedWithoutAChoice)
{
    data_testing::makeAddressFile(club());
    run(reports::LABEL38S);
    // A copy, since the second run's output goes into the same pages.
    const std::vector<rt::Page> before = pages;
    pages.clear();
    choice::choose({"80000", "81999", "", "", ""});
    choice::choose({}); // set back to all
    run(reports::LABEL38S);
    // Fatal, because the loops index both runs by the second one's sizes.
    ASSERT_EQ(pages.size(), before.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        ASSERT_EQ(pages[i].items.size(), before[i].items.size());
        for (size_t j = 0; j < pages[i].items.size(); ++j)
            EXPECT_EQ(pages[i].items[j].text, before[i].items[j].text);
    }
}

} // namespace
