// Every product of the installed catalogue laid out as a report, as a run
// lays out its first page: one label per place, each frame where the sheet
// has the label, inside the paper and apart from the others, and every
// line inside its label, cut to its width.

#include "reports/sheet_report.h"
#include "runtime/catalogue/catalogue.h"
#include "runtime/report/page_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using rt::Length;

// The report counts in thousandths of an inch.
constexpr double TOLERANCE = 0.02; // millimetres

// Keeps a copy of each page the layout hands over, so the tests can look at all of them after
// finish().
struct Pages : rt::PageSink {
    void page(const rt::Page& page) override { pages.push_back(page); }
    std::vector<rt::Page> pages;
};

// Whether inner lies in outer, with each of the four edges allowed to stick out by TOLERANCE. A
// thousandth of an inch is 0.0254 mm, so rounding to the nearest one moves an edge by at most
// 0.0127 mm, which is below the 0.02 allowed.
bool within(const rt::LengthRect& inner, const rt::LengthRect& outer)
{
    return inner.x.inMillimetres() >= outer.x.inMillimetres() - TOLERANCE &&
           inner.y.inMillimetres() >= outer.y.inMillimetres() - TOLERANCE &&
           (inner.x + inner.width).inMillimetres() <= (outer.x + outer.width).inMillimetres() + TOLERANCE &&
           (inner.y + inner.height).inMillimetres() <= (outer.y + outer.height).inMillimetres() + TOLERANCE;
}

TEST(SheetLayout, EveryProductOfTheCatalogueLaysOutItsLabelsWhereTheSheetHasThem)
{
    const rt::Catalogue catalogue = rt::Catalogue::read(rt::catalogueFolders(), {});
    ASSERT_GT(catalogue.sheets().size(), 1000u) << "the package " << rt::CATALOGUE_PACKAGE << " is not installed";
    rt::Text<40> name, zusatz, strasse, ort;
    name = "Maximiliane Mustermann-Lüdenscheidt";
    zusatz = "c/o Hausverwaltung Oberkirchberg";
    strasse = "Hauptstraße 123";
    ort = "12345 Ort";
    int framedProducts = 0;
    for (const rt::Sheet& sheet : catalogue.sheets()) {
        SCOPED_TRACE(sheet.name());
        reports::SheetChoices choices;
        choices.framed = true;
        const rt::ReportDefinition report = reports::sheetReport(sheet, choices);
        Pages sink;
        rt::PageLayout layout(report, {&name, &zusatz, &strasse, &ort}, sink);
        const int labels = sheet.labelsPerSheet();
        ASSERT_EQ(layout.capacity(reports::LABELSONSHEET_REPORT_BANDS::DETAIL), labels);
        for (int label = 0; label <= labels; ++label)
            layout.print(reports::LABELSONSHEET_REPORT_BANDS::DETAIL);
        layout.finish();
        ASSERT_EQ(sink.pages.size(), 2u) << "a sheet's labels, and one more on the next page";

        const std::vector<rt::LengthRect> places = sheet.labels();
        const rt::LengthRect paper{Length(), Length(), sheet.paperWidth, sheet.paperHeight};
        const auto& items = sink.pages.front().items;
        const size_t perLabel = reports::frameable(sheet) ? 5 : 4;
        framedProducts += reports::frameable(sheet);
        ASSERT_EQ(items.size(), perLabel * places.size());
        for (size_t index = 0; index < items.size(); ++index) {
            const rt::PageItem& item = items[index];
            const rt::LengthRect& place = places[index / perLabel];
            EXPECT_TRUE(within(item.at, paper)) << "item " << index;
            EXPECT_TRUE(within(item.at, place)) << "item " << index << " lies outside label " << index / perLabel + 1;
            if (item.kind == rt::PageItem::Kind::Box) {
                EXPECT_NEAR(item.at.x.inMillimetres(), place.x.inMillimetres(), TOLERANCE);
                EXPECT_NEAR(item.at.y.inMillimetres(), place.y.inMillimetres(), TOLERANCE);
                EXPECT_NEAR(item.at.width.inMillimetres(), place.width.inMillimetres(), TOLERANCE);
            }
        }
        // Frames lie apart: each begins where the one before it in its row
        // ended at the earliest.
        for (size_t a = 0; a + perLabel < items.size() && perLabel == 5; a += perLabel) {
            const rt::PageItem& here = items[a];
            const rt::PageItem& next = items[a + perLabel];
            if (next.at.y == here.at.y)
                EXPECT_GE(next.at.x.inMillimetres(), (here.at.x + here.at.width).inMillimetres() - TOLERANCE);
            else
                EXPECT_GE(next.at.y.inMillimetres(), here.at.y.inMillimetres());
        }
    }
    EXPECT_GT(framedProducts, 500);
}

TEST(SheetLayout, AFontSizeIsProposedThatFitsFourLinesAndLinesThatDoNotFitAreCutAndCounted)
{
    rt::Sheet sheet;
    sheet.brand = "Test";
    sheet.part = "Narrow";
    sheet.paperWidth = Length::millimetres(210);
    sheet.paperHeight = Length::millimetres(297);
    sheet.width = Length::millimetres(30);
    sheet.height = Length::millimetres(20);
    sheet.margin = Length::millimetres(1);
    sheet.grids = {{2, 1, Length::millimetres(10), Length::millimetres(10), Length::millimetres(40), Length()}};
    // 17 mm of height inside the 1.5 mm the lines keep from the edge, for
    // four lines of 1.2 times their size: 10 points take 16.9 mm, 11 would
    // take 18.6.
    EXPECT_EQ(reports::proposedFontSize(sheet), 10);
    sheet.height = Length::millimetres(200);
    EXPECT_EQ(reports::proposedFontSize(sheet), reports::LARGEST_FONT);
    sheet.height = Length::millimetres(5);
    EXPECT_EQ(reports::proposedFontSize(sheet), reports::SMALLEST_FONT);
    // Narrow and high: four letters of half their size wide across 7 mm
    // (19.8 points) at 9 points; across a spine's 2.6 mm at the smallest.
    sheet.width = Length::millimetres(10);
    sheet.height = Length::millimetres(200);
    EXPECT_EQ(reports::proposedFontSize(sheet), 9);
    sheet.width = rt::millimetresOf(5.6);
    EXPECT_EQ(reports::proposedFontSize(sheet), reports::SMALLEST_FONT);
    sheet.width = Length::millimetres(30);
    sheet.height = Length::millimetres(20);

    const rt::ReportDefinition report = reports::sheetReport(sheet, {});
    rt::Text<40> name, zusatz, strasse, ort;
    Pages sink;
    rt::PageLayout layout(report, {&name, &zusatz, &strasse, &ort}, sink);
    name = "Wilhelmine Wunderlich-Wiesenthal"; // far wider than 28 mm
    ort = "12345 Ulm";
    layout.print(reports::LABELSONSHEET_REPORT_BANDS::DETAIL);
    name = "Ida Ott";
    layout.print(reports::LABELSONSHEET_REPORT_BANDS::DETAIL);
    layout.finish();
    ASSERT_EQ(sink.pages.size(), 1u);
    const auto& items = sink.pages.front().items;
    ASSERT_EQ(items.size(), 4u);
    const std::string cut = items[0].text;
    EXPECT_LT(cut.size(), std::string("Wilhelmine Wunderlich-Wiesenthal").size());
    EXPECT_EQ(std::string("Wilhelmine Wunderlich-Wiesenthal").rfind(cut, 0), 0u) << cut << ": cut at its end";
    EXPECT_GT(cut.size(), 5u) << "as much as fits";
    EXPECT_EQ(items[1].text, "12345 Ulm");
    EXPECT_EQ(items[2].text, "Ida Ott");
    EXPECT_EQ(layout.fitted().cut, 1);
}

} // namespace
