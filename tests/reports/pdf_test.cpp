// The real PDF of a run of each layout, read back with poppler: its pages,
// paper, font, and every text line of a full first page where the layout
// puts it.

#include "tests/reports/layouts.h"
#include "tests/reports/pdf_reading.h"
#include "tests/reports/report_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using report_testing::PdfWord;
using report_testing::Layout;
using report_testing::LAYOUTS;
using report_testing::ReportTest;

constexpr double TOLERANCE = 0.2; // millimetres

// Expects the text exactly once on the page. A missing or repeated word is recorded as a failure
// without ending the test, and a missing one gives null. The pointer refers into the caller's
// vector, which must outlive it.
const PdfWord* findWord(const std::vector<PdfWord>& words, int page, const std::string& text)
{
    const PdfWord* found = nullptr;
    for (const PdfWord& word : words) {
        if (word.page == page && word.text == text) {
            EXPECT_EQ(found, nullptr) << text << " is on the page twice";
            found = &word;
        }
    }
    EXPECT_NE(found, nullptr) << text << " is not on page " << page;
    return found;
}

class PdfOfEveryLayout : public ReportTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(PdfOfEveryLayout, PagesPaperFontAndEveryLineOfTheFirstPage)
{
    const Layout& layout = GetParam();
    const int perPage = layout.across * layout.down;
    // One record more than a page holds forces a second page with a single label.
    data_testing::makeAddressFile(report_testing::numberedRecords(perPage + 1));

    run(layout.procedure);

    const auto files = pdfFiles();
    ASSERT_EQ(files.size(), 1u);
    const report_testing::PdfFacts facts = report_testing::pdfFacts(files.front());
    EXPECT_EQ(facts.pages, 2);
    // A4, turned where the layout is landscape; PDF pages measure whole points.
    EXPECT_NEAR(facts.width, layout.landscape ? 297 : 210, 0.5);
    EXPECT_NEAR(facts.height, layout.landscape ? 210 : 297, 0.5);
    // Times New Roman, as the metric-compatible Liberation Serif, embedded.
    EXPECT_NE(facts.fonts.find("LiberationSerif "), std::string::npos) << facts.fonts;

    const std::vector<PdfWord> words = report_testing::pdfWords(files.front());
    int onFirstPage = 0;
    for (const PdfWord& word : words)
        onFirstPage += word.page == 1;
    EXPECT_EQ(onFirstPage, perPage * 5); // four lines, the last of two words

    for (int slot = 0; slot < perPage; ++slot) {
        // Adding 1001 and dropping the first digit pads to three places: slot 0 gives "001", slot
        // 20 gives "021".
        const std::string n = std::to_string(1001 + slot).substr(1);
        const std::string plz = "1" + n;
        const std::string ort = "Ort" + n;
        // Landscape layouts print the town with a comma before the postcode, the others the
        // postcode first. The order matters because the first and last word give the line's edges.
        const std::vector<std::vector<std::string>> lines = {
            {"Name" + n}, {"Zusatz" + n}, {"Strasse" + n},
            layout.landscape ? std::vector<std::string>{ort + ",", plz} : std::vector<std::string>{plz, ort}};
        // Labels fill row by row. With three across, slot 4 is column 1 of row 1, one width from
        // the left and one height down.
        const double labelX = (slot % layout.across) * layout.width;
        const double labelY = (slot / layout.across) * layout.height;
        for (size_t line = 0; line < lines.size(); ++line) {
            SCOPED_TRACE("label " + n + " line " + std::to_string(line + 1));
            const PdfWord* first = findWord(words, 1, lines[line].front());
            const PdfWord* last = findWord(words, 1, lines[line].back());
            // findWord has already recorded the failure; going on would dereference null.
            if (!first || !last)
                continue;
            EXPECT_NEAR(first->yMin, labelY + layout.tops[line], TOLERANCE);
            // A centred line is measured from the left of its first word to the right of its last,
            // and the middle of that span must be the label's middle. A one-word line has the same
            // word at both ends.
            if (layout.alignment == rt::Alignment::Centre)
                EXPECT_NEAR((first->xMin + last->xMax) / 2, labelX + layout.width / 2.0, TOLERANCE);
            else
                EXPECT_NEAR(first->xMin, labelX + 4, TOLERANCE);
        }
    }
    // The extra record is the one that must have moved to page 2.
    EXPECT_NE(findWord(words, 2, "Name" + std::to_string(1001 + perPage).substr(1)), nullptr);
}

// The layout's name becomes the end of the test's name, so it has to be unique and made of
// characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(EveryLayout, PdfOfEveryLayout, ::testing::ValuesIn(LAYOUTS),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
