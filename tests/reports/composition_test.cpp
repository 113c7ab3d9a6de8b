// How the four label lines are filled from an address, as the pages show
// them: postal code first, city first, and the 3 × 8 layout's closing up
// of blank lines, each check made once.

#include "tests/reports/layouts.h"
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
// that prints as nothing is empty.
Lines firstLabel(const Layout& layout, const rt::Page& page)
{
    // The strings start empty, so a line for which the page holds no item stays empty and compares
    // equal to a blank in the table.
    Lines lines;
    for (const rt::PageItem* item : report_testing::texts(page))
        for (size_t line = 0; line < 4; ++line)
            if (item->at.y == rt::Length::millimetres(layout.tops[line]) &&
                item->at.x == rt::Length::millimetres(4))
                lines[line] = item->text;
    return lines;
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
    // Sixteen characters: the city hides the postal code, or cuts it.
    {"a city of 13 characters", "Meier", "", "Ring 1", "12345", "Recklinghause",
     {"Meier", "", "Ring 1", "12345 Recklinghause"}, {"Meier", "", "Ring 1", "Recklinghause, 1"},
     {"Meier", "Ring 1", "12345 Recklinghause", ""}},
    {"a city of 14 characters", "Meier", "", "Ring 1", "12345", "Recklinghausen",
     {"Meier", "", "Ring 1", "12345 Recklinghausen"}, {"Meier", "", "Ring 1", "Recklinghausen,"},
     {"Meier", "Ring 1", "12345 Recklinghausen", ""}},
    {"a city of 10 characters", "Meier", "", "Ring 1", "12345", "Ludwigsbur",
     {"Meier", "", "Ring 1", "12345 Ludwigsbur"}, {"Meier", "", "Ring 1", "Ludwigsbur, 1234"},
     {"Meier", "Ring 1", "12345 Ludwigsbur", ""}},
    // Closing up takes the street into the 30-character addition line.
    {"a long street moved up", "", "", "Hauptstraße 1234567890123456789012345", "12345", "Bonn",
     {"", "", "Hauptstraße 1234567890123456789012345", "12345 Bonn"},
     {"", "", "Hauptstraße 1234", "Bonn, 12345"},
     {"", "Hauptstraße 123456789012345678", "12345 Bonn", ""}},
};
// clang-format on

class Compositions : public ReportTest, public ::testing::WithParamInterface<Case> {};

// Prints one address through each layout in turn and compares the label's text and the page's
// number of items.
TEST_P(Compositions, InEveryLayout)
{
    const Case& each = GetParam();
    data_testing::makeAddressFile({data_testing::address(each.name, each.zusatz, each.strasse, each.plz, each.ort)});
    for (const Layout& layout : LAYOUTS) {
        SCOPED_TRACE(layout.name);
        // The pages gather across runs, so they are emptied first; otherwise the check for one
        // page would count the previous layout's page as well.
        pages.clear();
        run(layout.procedure);
        rt::scheduler::endProgram();
        ASSERT_EQ(pages.size(), 1u);
        const std::string name = layout.name;
        // The two layouts with a composition of their own are picked by name; a layout added to
        // LAYOUTS is checked as postal code first unless it is named here.
        Lines expected = name == "LABELSLAND75" ? each.cityFirst
                         : name == "LABEL38S"   ? each.closedUp
                                                : each.postalCodeFirst;
        for (std::string& line : expected) {
            // The cut counts characters, not bytes: "Hauptstraße 1234" is 16 characters but 17
            // bytes in UTF-8, so cutting the bytes at 16 would lose the 4.
            std::u32string characters = rt::toCodePoints(line);
            // The smaller of the two lengths is taken because resize would fill a short line up
            // with null characters.
            characters.resize(std::min(characters.size(), static_cast<size_t>(layout.characters)));
            // A cut can end on a blank, which does not show on the page. "Recklinghausen, 12345"
            // cut to 16 ends in the blank after the comma and becomes "Recklinghausen,". A leading
            // blank, as in " Bonn", shifts the text and is therefore kept.
            while (!characters.empty() && characters.back() == U' ')
                characters.pop_back();
            line = rt::toUtf8(characters);
        }
        EXPECT_EQ(firstLabel(layout, pages.front()), expected);
        // A label is printed even when nothing of it shows.
        const auto shown = std::count_if(expected.begin(), expected.end(),
                                         [](const std::string& line) { return !line.empty(); });
        // Blank lines must leave no item behind, and a framed layout adds one for its frame. With
        // everything blank, the postal-code-first layouts give 0 items, or 1 if framed, while city
        // first gives 1 for its lone comma.
        EXPECT_EQ(pages.front().items.size(), static_cast<size_t>(shown) + (layout.framed ? 1 : 0));
    }
}

// Each row of the table becomes a test of its own, and the layouts are looped over inside it.
INSTANTIATE_TEST_SUITE_P(Cases, Compositions, ::testing::ValuesIn(CASES));

TEST_F(ReportTest, ANameOfFortyCharactersShowsAsMuchAsEachLayoutsPicture)
{
    const std::string name = "Abcdefghij Klmnopqrst Uvwxyzäöüß Abcdefg";
    // The name has 40 characters but 44 bytes, as ä, ö, ü and ß take two each. This makes sure
    // that the 40-character field holds it whole, so that what is missing below was cut by the
    // layout.
    ASSERT_EQ(rt::Text<40>(name).clip(), name);
    data_testing::makeAddressFile({data_testing::address(name, "", "Ring 1", "12345", "Bonn")});
    // The shown parts are 28, 21, 16 and 29 characters long. The 21 end just before a blank, so a
    // picture one character wider would look the same here.
    const std::map<std::string, std::string> shown = {
        {"LABELS39", "Abcdefghij Klmnopqrst Uvwxyz"},       {"LABEL412", "Abcdefghij Klmnopqrst"},
        {"LABEL410C", "Abcdefghij Klmnopqrst"},             {"LABELSLAND75", "Abcdefghij Klmno"},
        {"LABEL37B", "Abcdefghij Klmnopqrst Uvwxyzä"},      {"LABEL38S", "Abcdefghij Klmnopqrst Uvwxyzä"},
    };
    for (const Layout& layout : LAYOUTS) {
        SCOPED_TRACE(layout.name);
        pages.clear();
        run(layout.procedure);
        rt::scheduler::endProgram();
        ASSERT_EQ(pages.size(), 1u);
        // The map is read with at(), which throws for a layout it does not list, so a new layout
        // needs its entry here.
        EXPECT_EQ(firstLabel(layout, pages.front())[0], shown.at(layout.name));
    }
}

} // namespace
