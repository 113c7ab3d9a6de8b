// How the four label lines are filled from an address, as the pages show
// them: postal code first, city first, and the 3 × 8 layout's closing up
// of blank lines, each check made once; a line longer than its picture
// shows whole, set smaller.

#include "tests/reports/layouts.h"
#include "runtime/report/text_fit.h"
#include "runtime/threads/scheduler.h"
#include "tests/reports/report_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

namespace {

using report_testing::Layout;
using report_testing::LAYOUTS;
using report_testing::ReportTest;
using Lines = std::array<std::string, 4>;

// The four lines of the page's first label, by where they stand; a line
// that prints as nothing has none.
std::array<const rt::PageItem*, 4> firstLabelItems(const Layout& layout, const rt::Page& page)
{
    std::array<const rt::PageItem*, 4> items{};
    for (const rt::PageItem* item : report_testing::texts(page))
        for (size_t line = 0; line < 4; ++line)
            if (item->at.y == rt::Length::millimetres(layout.tops[line]) &&
                item->at.x == rt::Length::millimetres(4))
                items[line] = item;
    return items;
}

// One address and the lines it should give in the three ways of composing them. The lines are
// written before the cut to a layout's width, so one row serves layouts of different widths; only
// cityFirst and closedUp, which belong to one layout each, already show their cuts.
struct Case {
    const char* what;
    const char* name;
    const char* zusatz;
    const char* strasse;
    const char* plz;
    const char* ort;
    Lines postalCodeFirst; // LABELS39, LABEL412, LABEL37B, LABEL410C
    Lines cityFirst;       // LABELSLAND75
    // Closing up moves the lines by one place at most: with name and addition both blank, the
    // street comes to the second line, not the first.
    Lines closedUp;        // LABEL38S
};

void PrintTo(const Case& each, std::ostream* out)
{
    *out << each.what;
}

// clang-format off
const Case CASES[] = {
    {"everything", "Meier", "c/o Schulz", "Ring 1", "12345", "Bonn",
     {"Meier", "c/o Schulz", "Ring 1", "12345 Bonn"}, {"Meier", "c/o Schulz", "Ring 1", "Bonn, 12345"},
     {"Meier", "c/o Schulz", "Ring 1", "12345 Bonn"}},
    {"blank addition line", "Meier", "", "Ring 1", "12345", "Bonn",
     {"Meier", "", "Ring 1", "12345 Bonn"}, {"Meier", "", "Ring 1", "Bonn, 12345"},
     {"Meier", "Ring 1", "12345 Bonn", ""}},
    {"blank name", "", "c/o Schulz", "Ring 1", "12345", "Bonn",
     {"", "c/o Schulz", "Ring 1", "12345 Bonn"}, {"", "c/o Schulz", "Ring 1", "Bonn, 12345"},
     {"c/o Schulz", "Ring 1", "12345 Bonn", ""}},
    {"blank name and addition line", "", "", "Ring 1", "12345", "Bonn",
     {"", "", "Ring 1", "12345 Bonn"}, {"", "", "Ring 1", "Bonn, 12345"},
     {"", "Ring 1", "12345 Bonn", ""}},
    {"blank addition line and street", "Meier", "", "", "12345", "Bonn",
     {"Meier", "", "", "12345 Bonn"}, {"Meier", "", "", "Bonn, 12345"},
     {"Meier", "", "12345 Bonn", ""}},
    {"blank name, addition line and street", "", "", "", "12345", "Bonn",
     {"", "", "", "12345 Bonn"}, {"", "", "", "Bonn, 12345"},
     {"", "12345 Bonn", "", ""}},
    {"no postal code", "Meier", "c/o Schulz", "Ring 1", "", "Bonn",
     {"Meier", "c/o Schulz", "Ring 1", " Bonn"}, {"Meier", "c/o Schulz", "Ring 1", "Bonn,"},
     {"Meier", "c/o Schulz", "Ring 1", " Bonn"}},
    {"neither postal code nor city", "Meier", "c/o Schulz", "Ring 1", "", "",
     {"Meier", "c/o Schulz", "Ring 1", ""}, {"Meier", "c/o Schulz", "Ring 1", ","},
     {"Meier", "c/o Schulz", "Ring 1", ""}},
    {"everything blank", "", "", "", "", "",
     {"", "", "", ""}, {"", "", "", ","}, {"", "", "", ""}},
    // Longer than the landscape layout's sixteen characters: set smaller,
    // the postal code whole.
    {"a city of 13 characters", "Meier", "", "Ring 1", "12345", "Recklinghause",
     {"Meier", "", "Ring 1", "12345 Recklinghause"}, {"Meier", "", "Ring 1", "Recklinghause, 12345"},
     {"Meier", "Ring 1", "12345 Recklinghause", ""}},
    {"a city of 14 characters", "Meier", "", "Ring 1", "12345", "Recklinghausen",
     {"Meier", "", "Ring 1", "12345 Recklinghausen"}, {"Meier", "", "Ring 1", "Recklinghausen, 12345"},
     {"Meier", "Ring 1", "12345 Recklinghausen", ""}},
    {"a city of 10 characters", "Meier", "", "Ring 1", "12345", "Ludwigsbur",
     {"Meier", "", "Ring 1", "12345 Ludwigsbur"}, {"Meier", "", "Ring 1", "Ludwigsbur, 12345"},
     {"Meier", "Ring 1", "12345 Ludwigsbur", ""}},
    // Closing up takes the street into the 30-character addition line.
    {"a long street moved up", "", "", "Hauptstr. 123456789012345", "12345", "Bonn",
     {"", "", "Hauptstr. 123456789012345", "12345 Bonn"},
     {"", "", "Hauptstr. 123456789012345", "Bonn, 12345"},
     {"", "Hauptstr. 123456789012345", "12345 Bonn", ""}},
    {"a street longer than the addition line moved up", "", "", "Hauptstraße 1234567890123456789012345", "12345",
     "Bonn", {"", "", "Hauptstraße 1234567890123456789012345", "12345 Bonn"},
     {"", "", "Hauptstraße 1234567890123456789012345", "Bonn, 12345"},
     {"", "Hauptstraße 123456789012345678", "12345 Bonn", ""}},
};
// clang-format on

class Compositions : public ReportTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Compositions, InEveryLayout)
{
    const Case& each = GetParam();
    data_testing::makeAddressFile({data_testing::address(each.name, each.zusatz, each.strasse, each.plz, each.ort)});
    for (const Layout& layout : LAYOUTS) {
        SCOPED_TRACE(layout.name);
        pages.clear();
        run(layout.procedure);
        rt::scheduler::endProgram();
        ASSERT_EQ(pages.size(), 1u);
        const std::string name = layout.name;
        const Lines expected = name == "LABELSLAND75" ? each.cityFirst
                               : name == "LABEL38S"   ? each.closedUp
                                                      : each.postalCodeFirst;
        const auto items = firstLabelItems(layout, pages.front());
        for (size_t line = 0; line < 4; ++line) {
            SCOPED_TRACE("line " + std::to_string(line + 1));
            const std::string shown = items[line] ? items[line]->text : std::string();
            // A line too wide for its label even when set smaller shows its start.
            if (items[line] && items[line]->cut) {
                EXPECT_EQ(expected[line].rfind(shown, 0), 0u) << shown;
            } else {
                EXPECT_EQ(shown, expected[line]);
            }
            const bool longer = rt::toCodePoints(expected[line]).size() > static_cast<size_t>(layout.characters);
            if (items[line]) {
                EXPECT_EQ(items[line]->percent < 100, longer) << items[line]->percent;
            }
        }
        // A label is printed even when nothing of it shows.
        const auto shown = std::count_if(expected.begin(), expected.end(),
                                         [](const std::string& line) { return !line.empty(); });
        EXPECT_EQ(pages.front().items.size(), static_cast<size_t>(shown) + (layout.framed ? 1 : 0));
    }
}

// Each row of the table becomes a test of its own, and the layouts are looped over inside it.
INSTANTIATE_TEST_SUITE_P(Cases, Compositions, ::testing::ValuesIn(CASES));

// Set smaller, a name of forty characters shows whole where the line's
// width holds it then, and otherwise as much as it holds at 70 %: never
// less than the layout's picture of 28, 21, 16 or 29 characters showed.
TEST_F(ReportTest, ANameOfFortyCharactersIsSetSmallerAndShowsAtLeastItsPicture)
{
    const std::string name = "Abcdefghij Klmnopqrst Uvwxyzäöüß Abcdefg";
    ASSERT_EQ(rt::Text<40>(name).clip(), name);
    data_testing::makeAddressFile({data_testing::address(name, "", "Ring 1", "12345", "Bonn")});
    const std::map<std::string, bool> whole = {
        {"LABELS39", true}, {"LABEL412", false}, {"LABEL410C", false},
        {"LABELSLAND75", false}, {"LABEL37B", true}, {"LABEL38S", true},
    };
    for (const Layout& layout : LAYOUTS) {
        SCOPED_TRACE(layout.name);
        pages.clear();
        run(layout.procedure);
        rt::scheduler::endProgram();
        ASSERT_EQ(pages.size(), 1u);
        const rt::PageItem* shown = firstLabelItems(layout, pages.front())[0];
        ASSERT_NE(shown, nullptr);
        // As small as its forty characters take the picture's room, or 70 %.
        EXPECT_EQ(shown->percent, std::max(layout.characters * 100 / 40, rt::SMALLEST_LINE_PERCENT));
        EXPECT_EQ(shown->text == name, whole.at(layout.name)) << shown->text;
        EXPECT_EQ(name.rfind(shown->text, 0), 0u) << shown->text;
        EXPECT_GE(rt::toCodePoints(shown->text).size(), static_cast<size_t>(layout.characters)) << shown->text;
    }
}

} // namespace
