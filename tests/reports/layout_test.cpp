// The six label layouts as page data: where the first label, the last of
// the first page and the first of the second page go, line by line, with
// each line fitted to its picture and width, and the frames of the boxed
// layouts.

#include "runtime/report/text_fit.h"
#include "tests/reports/layouts.h"
#include "tests/reports/report_fixture.h"

#include <gtest/gtest.h>

namespace {

using report_testing::Layout;
using report_testing::LAYOUTS;
using report_testing::ReportTest;
using rt::Alignment;


// Every field as long as it may be, longer than every picture.
data::AdrRecord fullRecord(int number)
{
    // Adding 1000 and dropping the first digit pads with zeros: 7 gives "1007", then "007". This
    // holds three digits up to 999, and makes each record's lines tell which record they came
    // from.
    const std::string n = std::to_string(1000 + number).substr(1);
    return data_testing::address("Name" + n + " abcdefghijklmnopqrstuvwxyzABCDEF",      // 40
                                 "Zusatz" + n + " abcdefghijklmnopqrstu",                 // 30
                                 "Strasse" + n + " abcdefghijklmnopqrstuvwxyzABCDE",      // 40
                                 "9" + n + "9",                                          // 5
                                 "Ort" + n + " abcdefghijklmnopqrstuvw");                 // 25
}

rt::Length mm(int count)
{
    return rt::Length::millimetres(count);
}

// Slots count from 0, row by row from the top left. The items of a page must lie in the same
// order, each label's frame first if it has one, then its four lines, because the label is found
// by its index alone.
void expectLabel(const Layout& layout, const rt::Page& page, int slot, const data::AdrRecord& record)
{
    SCOPED_TRACE(std::string(layout.name) + " page " + std::to_string(page.number) + " slot " +
                 std::to_string(slot));
    const int perLabel = layout.framed ? 5 : 4;
    // Guards the pointer taken next: a page with too few items ends this helper here instead of
    // reading past the vector.
    ASSERT_LE(static_cast<size_t>((slot + 1) * perLabel), page.items.size());
    const rt::PageItem* item = &page.items[static_cast<size_t>(slot * perLabel)];
    // The remainder gives the column and the quotient the row: slot 26 of a 3 by 9 sheet of 65 x
    // 31 mm labels is column 2, row 8, so x is 130 and y is 248.
    const int x = (slot % layout.across) * layout.width;
    const int y = (slot / layout.across) * layout.height;
    if (layout.framed) {
        EXPECT_EQ(item->kind, rt::PageItem::Kind::Box);
        EXPECT_EQ(item->at, (rt::LengthRect{mm(x), mm(y), mm(layout.width), mm(layout.height)}));
        ASSERT_TRUE(item->frameLine.has_value());
        EXPECT_EQ(item->frameLine->red + item->frameLine->green + item->frameLine->blue, 0);
        EXPECT_FALSE(item->fill.has_value());
        ++item;
    }
    const std::string plz = record.PLZ.clip();
    const std::string ort = record.ORT.clip();
    const std::string lines[4] = {record.NAME.clip(), record.ZUSATZ.clip(), record.STRASSE.clip(),
                                  layout.landscape ? ort + ", " + plz : plz + " " + ort};
    // The expected text, percentage and cut come from a TextFit of the test's own, so this checks
    // that the page passes on the right line, picture and width.
    rt::TextFit fit(rt::FontSpec{"Times New Roman", 10, 0, std::nullopt});
    for (int line = 0; line < 4; ++line, ++item) {
        SCOPED_TRACE("line " + std::to_string(line + 1));
        EXPECT_EQ(item->kind, rt::PageItem::Kind::Text);
        EXPECT_EQ(item->at, (rt::LengthRect{mm(x + 4), mm(y + layout.tops[line]), mm(layout.lineWidth), mm(4)}));
        EXPECT_EQ(item->alignment, layout.alignment);
        // The landscape layout's postal code after its city stays whole.
        const rt::FittedLine fitted =
            fit.fit(lines[line], layout.characters, mm(layout.lineWidth), layout.landscape && line == 3 ? ", " : "");
        EXPECT_EQ(item->text, fitted.text);
        EXPECT_EQ(item->percent, fitted.percent);
        EXPECT_EQ(item->cut, fitted.cut);
        // A line still at 100 would mean that its excess characters were ignored.
        EXPECT_LT(item->percent, 100);
    }
}

class Layouts : public ReportTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(Layouts, FirstLabelLastOfThePageAndFirstOfTheNext)
{
    const Layout& layout = GetParam();
    // One record more than a page holds forces a second page with a single label on it: 28 records
    // for 3 by 9.
    const int perPage = layout.across * layout.down;
    std::vector<data::AdrRecord> records;
    for (int number = 1; number <= perPage + 1; ++number)
        records.push_back(fullRecord(number));
    data_testing::makeAddressFile(records);

    run(layout.procedure);

    // Must stop the test on failure, since both pages are indexed below.
    ASSERT_EQ(pages.size(), 2u);
    for (const rt::Page& page : pages)
        EXPECT_EQ(page.orientation, layout.landscape ? rt::Orientation::Landscape : rt::Orientation::Portrait);
    // A frame counts as an item too: 27 labels of four lines make 108, while 21 framed labels of
    // five items make 105.
    EXPECT_EQ(pages[0].items.size(), static_cast<size_t>(perPage * (layout.framed ? 5 : 4)));
    expectLabel(layout, pages[0], 0, records.front());
    expectLabel(layout, pages[0], perPage - 1, records[static_cast<size_t>(perPage - 1)]);
    expectLabel(layout, pages[1], 0, records.back());
    EXPECT_EQ(pages[1].items.size(), static_cast<size_t>(layout.framed ? 5 : 4));
}

// The layout's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryLayout, Layouts, ::testing::ValuesIn(LAYOUTS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportTest, TwentyEightRecordsInThreeByNineGiveAFullPageAndOneLabel)
{
    data_testing::makeAddressFile(report_testing::numberedRecords(28));

    run(reports::LABELS39);

    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(report_testing::texts(pages[0]).size(), 27u * 4);
    ASSERT_EQ(report_testing::texts(pages[1]).size(), 4u);
    // Numbering starts at 1, so the one label left over after 27 is number 28.
    EXPECT_EQ(report_testing::texts(pages[1])[0]->text, "Name028");
    EXPECT_EQ(pages[0].number, 1);
    EXPECT_EQ(pages[1].number, 2);
}

} // namespace
