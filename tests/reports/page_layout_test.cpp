// The report service apart from the label runs: lengths in both report
// units, a report in thousandths of an inch whose detail band takes its
// height from its lines, the page bands on every page, and a report that
// is never opened printing nothing, and a line cut where a reader sees
// one character end.

#include "runtime/paper/length.h"
#include "runtime/report/page_layout.h"
#include "runtime/report/report.h"
#include "runtime/report/text_fit.h"
#include "runtime/threads/scheduler.h"
#include "tests/reports/layouts.h"
#include "tests/reports/pdf_reading.h"
#include "tests/reports/report_fixture.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

using rt::Length;
using report_testing::ReportTest;

TEST(Length, BothReportUnitsAreExactAndReachTheDevice)
{
    EXPECT_EQ(Length::millimetres(254), Length::thousandthsOfInch(10000));
    EXPECT_EQ(Length::in(rt::ReportUnits::ThousandthsOfInch, 1000), Length::millimetres(254) / 10);
    EXPECT_DOUBLE_EQ(Length::thousandthsOfInch(1000).onDevice(1200), 1200);
    EXPECT_DOUBLE_EQ(Length::millimetres(210).onDevice(1200), 210 / 25.4 * 1200);
    EXPECT_DOUBLE_EQ(Length::points(72).inMillimetres(), 25.4);
    EXPECT_EQ(Length::millimetres(195) / Length::millimetres(65), 3);
}

struct Collected : rt::PageSink {
    void page(const rt::Page& page) override { pages.push_back(page); }
    std::vector<rt::Page> pages;
};

// A list in thousandths of an inch: a page header and footer, and address
// blocks of three lines whose height follows from the font.
rt::ReportDefinition listReport()
{
    rt::ReportDefinition report;
    report.label = "LIST$REPORT";
    report.units = rt::ReportUnits::ThousandthsOfInch;
    report.body = {1000, 2000, 6000, 7000};
    report.font = rt::FontSpec{"Arial", 10, 0, std::nullopt};
    rt::BandDefinition header{rt::BandKind::PageHeader, {1000, 1000, 6000, 1000}, {}};
    rt::ReportControl title;
    title.at = {0, 0, 6000, 200};
    header.controls = {title};
    rt::BandDefinition detail{rt::BandKind::Detail, {}, {}};
    for (int top : {0, 200, 400}) {
        rt::ReportControl line;
        line.at = {0, top, rt::DEFAULT, rt::DEFAULT};
        line.picture = 40;
        detail.controls.push_back(line);
    }
    rt::BandDefinition footer{rt::BandKind::PageFooter, {1000, 9000, 6000, 1000}, {}};
    rt::ReportControl frame;
    frame.kind = rt::ControlKind::Box;
    frame.at = {0, 0, 6000, 10};
    frame.frameLine = rt::Color{};
    footer.controls = {frame};
    report.bands = {header, detail, footer};
    return report;
}

TEST(PageLayout, ABandWithoutASizeTakesTheBodysWidthAndItsLinesHeight)
{
    const rt::ReportDefinition report = listReport();
    rt::Text<20> title("Adressen");
    rt::Text<40> first;
    rt::Text<40> second;
    rt::Text<40> third;
    Collected sink;
    rt::PageLayout layout(report, {&title, &first, &second, &third}, sink);
    // Three lines from 0 to 400 and one more line of 10 points: 566 a block.
    const Length block = Length::thousandthsOfInch(400) + Length::points(12);
    ASSERT_EQ(layout.across(2), 1);
    ASSERT_EQ(layout.down(2), static_cast<int>(Length::thousandthsOfInch(7000) / block));
    const int perPage = layout.down(2);
    for (int number = 1; number <= perPage + 1; ++number) {
        first = "Name " + std::to_string(number);
        second = "Strasse";
        third.clear();
        layout.print(2);
    }
    layout.finish();

    ASSERT_EQ(sink.pages.size(), 2u);
    for (const rt::Page& page : sink.pages) {
        SCOPED_TRACE(page.number);
        // Header first, footer last, on every page.
        ASSERT_GE(page.items.size(), 2u);
        EXPECT_EQ(page.items.front().text, "Adressen");
        EXPECT_EQ(page.items.front().at.y, Length::thousandthsOfInch(1000));
        EXPECT_EQ(page.items.back().kind, rt::PageItem::Kind::Box);
        EXPECT_EQ(page.items.back().at.y, Length::thousandthsOfInch(9000));
    }
    // Header, two lines a block (the third is empty), footer.
    EXPECT_EQ(sink.pages[0].items.size(), static_cast<size_t>(2 + 2 * perPage));
    const rt::PageItem& last = sink.pages[0].items[static_cast<size_t>(2 * perPage - 1)];
    EXPECT_EQ(last.text, "Name " + std::to_string(perPage));
    EXPECT_EQ(last.at.x, Length::thousandthsOfInch(1000));
    EXPECT_EQ(last.at.y, Length::thousandthsOfInch(2000) + block * (perPage - 1));
    EXPECT_EQ(last.at.width, Length::thousandthsOfInch(6000));
    EXPECT_EQ(sink.pages[1].items[1].text, "Name " + std::to_string(perPage + 1));
    EXPECT_EQ(sink.pages[1].items[1].at.y, Length::thousandthsOfInch(2000));
}

TEST(PageLayout, TooFewVariablesForTheTextLinesIsRefused)
{
    const rt::ReportDefinition report = listReport();
    rt::Text<20> title;
    Collected sink;
    EXPECT_THROW(rt::PageLayout(report, {&title}, sink), std::logic_error);
}

TEST_F(ReportTest, AReportNeverOpenedPrintsNothing)
{
    const rt::ReportDefinition report = listReport();
    rt::Text<20> title("Adressen");
    rt::Text<40> line("Name");
    {
        rt::Report never(report, {&title, &line, &line, &line});
        (void)never.print(2);
        never.close();
        EXPECT_EQ(never.pagesPrinted(), 0);
    }
    EXPECT_TRUE(pages.empty());
    {
        // Released while open, with pages painted already: dropped.
        rt::Report dropped(report, {&title, &line, &line, &line});
        dropped.open();
        for (int band = 0; band < 30; ++band)
            (void)dropped.print(2);
        EXPECT_EQ(dropped.pagesPrinted(), 2);
    }
    EXPECT_TRUE(pdfFiles().empty());

    pages.clear();
    rt::Report printed(report, {&title, &line, &line, &line});
    printed.open();
    (void)printed.print(2);
    printed.close();
    EXPECT_EQ(pages.size(), 1u);
    ASSERT_EQ(pdfFiles().size(), 1u);
    EXPECT_EQ(pdfFiles().front().filename().string().rfind("LIST ", 0), 0u);
}

// A letter and its accents are one character to a reader: a line that
// cannot hold them all, even set smaller, ends before the letter, in every
// layout, on the pages and in the PDF as printed.
TEST_F(ReportTest, ALineIsNeverCutInsideACharacter)
{
    struct Case {
        const char* what;
        int lettersBefore; // wide letters before the accented one, less those that fit the line
        const char* accented;
        bool fits;
    };
    const Case cases[] = {
        {"an accented letter beyond the room", 0, "W\u0301", false},
        {"two accents on a letter beyond it", 0, "W\u0323\u0302", false},
        {"an accented letter in the last place", -1, "W\u0301", true},
        {"two accents on the last place", -1, "W\u0323\u0302", true},
    };
    rt::TextFit fit(rt::FontSpec{"Times New Roman", 10, 0, std::nullopt});
    for (const Case& c : cases) {
        for (const report_testing::Layout& layout : report_testing::LAYOUTS) {
            SCOPED_TRACE(std::string(c.what) + " in " + layout.name);
            // The wide letters the line holds at its smallest.
            const size_t room =
                fit.fit(std::string(40, 'W'), layout.characters, rt::Length::millimetres(layout.lineWidth)).text.size();
            const std::string before(room + static_cast<size_t>(c.lettersBefore), 'W');
            const std::string name = before + c.accented + "WWW";
            data_testing::removeAddressFile();
            for (const auto& pdf : pdfFiles())
                std::filesystem::remove(pdf);
            data_testing::makeAddressFile({data_testing::address(name, "", "Ring 1", "12345", "Bonn")});
            pages.clear();
            run(layout.procedure);
            rt::scheduler::endProgram();
            const std::string expected = c.fits ? before + c.accented : before;
            ASSERT_EQ(pages.size(), 1u);
            ASSERT_FALSE(report_testing::texts(pages.front()).empty());
            EXPECT_EQ(report_testing::texts(pages.front()).front()->text, expected);
            EXPECT_TRUE(report_testing::texts(pages.front()).front()->cut);
            ASSERT_EQ(pdfFiles().size(), 1u);
            const auto words = report_testing::pdfWords(pdfFiles().front());
            ASSERT_FALSE(words.empty());
            // As a reader sees it, whichever way the PDF spells the accent.
            const auto readable = [](const std::string& text) {
                return QString::fromStdString(text).normalized(QString::NormalizationForm_C).toStdString();
            };
            EXPECT_EQ(readable(words.front().text), readable(expected));
        }
    }
}

} // namespace
