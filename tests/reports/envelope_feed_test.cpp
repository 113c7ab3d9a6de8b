// How a printer takes envelopes: each feeding gives the paper and the turn
// of the drawing that the printer needs, the run's PDF is that paper with
// every word where the turn puts it and the printer's offset along the
// paper, and the feeding is kept for each printer on its own.

#include "reports/envelopes.h"
#include "runtime/report/envelope_feed.h"
#include "runtime/report/print_settings.h"
#include "runtime/report/report.h"
#include "runtime/report/test_sheet.h"
#include "tests/reports/pdf_reading.h"
#include "tests/reports/report_fixture.h"

#include <QPrinter>
#include <gtest/gtest.h>

#include <map>

namespace {

using report_testing::PdfWord;
using report_testing::ReportTest;
using Edge = rt::EnvelopeFeed::Edge;

constexpr double DL_WIDTH = 220, DL_HEIGHT = 110;

struct Feeding {
    rt::EnvelopeFeed feed;
    bool upright;        // the paper taller than wide
    int turn;            // degrees clockwise
    QPointF topLeft;     // where the envelope's top left corner lands on the paper
    QPointF topMiddle;   // ... and the middle of its top edge
};

void PrintTo(const Feeding& feeding, std::ostream* out)
{
    *out << rt::feedDescription(feeding.feed);
}

// A DL envelope, 220 × 110 mm: long edge first it goes in as it is read;
// short edge first face up its top edge lies to the right, face down to the left.
const Feeding FEEDINGS[] = {
    {{Edge::Long, false, false}, false, 0, {0, 0}, {110, 0}},
    {{Edge::Long, true, false}, false, 0, {0, 0}, {110, 0}},
    {{Edge::Long, false, true}, false, 180, {220, 110}, {110, 110}},
    {{Edge::Long, true, true}, false, 180, {220, 110}, {110, 110}},
    {{Edge::Short, false, false}, true, 90, {110, 0}, {110, 110}},
    {{Edge::Short, true, false}, true, 270, {0, 220}, {0, 110}},
    {{Edge::Short, false, true}, true, 270, {0, 220}, {0, 110}},
    {{Edge::Short, true, true}, true, 90, {110, 0}, {110, 110}},
};

class EachFeeding : public ::testing::TestWithParam<Feeding> {};

TEST_P(EachFeeding, GivesThePaperAndTheTurnThePrinterNeeds)
{
    const Feeding& expected = GetParam();
    const QSizeF envelope(DL_WIDTH, DL_HEIGHT);
    const QSizeF paper = rt::fedPaper(expected.feed, envelope);
    EXPECT_EQ(paper.height() > paper.width(), expected.upright);
    EXPECT_DOUBLE_EQ(paper.width() * paper.height(), DL_WIDTH * DL_HEIGHT);
    EXPECT_EQ(rt::fedTurn(expected.feed), expected.turn);
    const QTransform onPaper = rt::fedTransform(expected.feed, envelope);
    auto near = [](QPointF a, QPointF b) { return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9; };
    EXPECT_TRUE(near(onPaper.map(QPointF(0, 0)), expected.topLeft)) << onPaper.map(QPointF(0, 0)).x();
    EXPECT_TRUE(near(onPaper.map(QPointF(110, 0)), expected.topMiddle));
    // The whole envelope stays on the paper.
    const QRectF mapped = onPaper.mapRect(QRectF(QPointF(0, 0), envelope));
    EXPECT_TRUE(near(mapped.topLeft(), {0, 0}));
    EXPECT_TRUE(near(mapped.bottomRight(), {paper.width(), paper.height()}));
}

INSTANTIATE_TEST_SUITE_P(AllEight, EachFeeding, ::testing::ValuesIn(FEEDINGS));

class FedRun : public ReportTest {
protected:
    // Two addresses on DL envelopes, for PDF files fed so and moved by the offset.
    std::vector<PdfWord> print(const rt::EnvelopeFeed& feed, rt::PrinterOffset offset = {})
    {
        rt::printSettings().setFeed(rt::FILE_OUTPUT, feed);
        EXPECT_TRUE(rt::printSettings().setOffset(rt::FILE_OUTPUT, offset));
        const auto before = pdfFiles();
        reports::chooseEnvelopeRun({*rt::findEnvelope(rt::envelopes({}), "DL"), {11, true}, "Hans Absender"});
        run(reports::printChosenEnvelopes);
        for (const auto& file : pdfFiles())
            if (std::find(before.begin(), before.end(), file) == before.end())
                pdf = file;
        return report_testing::pdfWords(pdf);
    }
    static QPointF middle(const PdfWord& word) { return {(word.xMin + word.xMax) / 2, (word.yMin + word.yMax) / 2}; }
    std::filesystem::path pdf;
};

TEST_F(FedRun, EveryWordLandsWhereTheTurnPutsItAndTheOffsetRunsAlongThePaper)
{
    data_testing::makeAddressFile({data_testing::address("Erika Mustermann", "", "Heidestraße 17", "51147", "Köln"),
                                   data_testing::address("Max Müller", "", "Hauptstraße 1", "10115", "Berlin")});
    const std::vector<PdfWord> asRead = print({});
    ASSERT_EQ(asRead.size(), 16u) << "two envelopes of a sender's line and three lines";
    for (const Feeding& feeding : FEEDINGS) {
        SCOPED_TRACE(rt::feedDescription(feeding.feed));
        const rt::PrinterOffset offset{20, -10}; // 2 mm right, 1 mm up on the paper
        const std::vector<PdfWord> fed = print(feeding.feed, offset);
        const report_testing::PdfFacts facts = report_testing::pdfFacts(pdf);
        EXPECT_EQ(facts.pages, 2);
        EXPECT_NEAR(facts.width, feeding.upright ? DL_HEIGHT : DL_WIDTH, 0.5);
        EXPECT_NEAR(facts.height, feeding.upright ? DL_WIDTH : DL_HEIGHT, 0.5);
        ASSERT_EQ(fed.size(), asRead.size());
        const QTransform onPaper = rt::fedTransform(feeding.feed, {DL_WIDTH, DL_HEIGHT});
        // Turned words come in another order: each is found by its page and text.
        for (const PdfWord& word : asRead) {
            const auto found = std::find_if(fed.begin(), fed.end(), [&word](const PdfWord& other) {
                return other.page == word.page && other.text == word.text;
            });
            ASSERT_NE(found, fed.end()) << word.text;
            const QPointF wanted = onPaper.map(middle(word)) + QPointF(2, -1);
            EXPECT_NEAR(middle(*found).x(), wanted.x(), 0.3) << word.text;
            EXPECT_NEAR(middle(*found).y(), wanted.y(), 0.3) << word.text;
        }
    }
}

// The test envelope: its frame 5 mm in from each edge and the arrow's
// point near the envelope's top edge, wherever the feeding puts them.
TEST_F(FedRun, TheTestEnvelopeDrawsItsEdgesAndAnArrowToItsTop)
{
    const rt::Page page = rt::testEnvelope(rt::TEST_ENVELOPE_WIDTH, rt::TEST_ENVELOPE_HEIGHT, {});
    std::vector<rt::LengthRect> boxes;
    for (const rt::PageItem& item : page.items)
        if (item.kind == rt::PageItem::Kind::Box)
            boxes.push_back(item.at);
    ASSERT_GE(boxes.size(), 6u);
    const rt::Length five = rt::Length::millimetres(5);
    EXPECT_EQ(boxes[0].y, five);
    EXPECT_EQ(boxes[1].y + boxes[1].height, rt::TEST_ENVELOPE_HEIGHT - five);
    EXPECT_EQ(boxes[2].x, five);
    EXPECT_EQ(boxes[3].x + boxes[3].width, rt::TEST_ENVELOPE_WIDTH - five);
    // The arrow's head narrows towards the top.
    EXPECT_LT(boxes[4].width, boxes[5].width);
    EXPECT_LT(boxes[4].y, boxes[5].y);

    QPrinter chosen(QPrinter::HighResolution);
    chosen.setOutputFormat(QPrinter::PdfFormat);
    chosen.setOutputFileName(QString::fromStdString((folder() / "test-envelope.pdf").string()));
    rt::printTestEnvelope(chosen, {Edge::Short, false, false}, {});
    const report_testing::PdfFacts facts = report_testing::pdfFacts(folder() / "test-envelope.pdf");
    EXPECT_NEAR(facts.width, DL_HEIGHT, 0.5);
    EXPECT_NEAR(facts.height, DL_WIDTH, 0.5);
    // Turned clockwise, the envelope's top edge is the paper's right: the
    // arrow's point lies near it.
    const report_testing::PdfRaster raster = report_testing::pdfRaster(folder() / "test-envelope.pdf", 1, 72);
    const int row = raster.pixel(DL_WIDTH / 4);
    EXPECT_TRUE(raster.dark(raster.pixel(DL_HEIGHT - 5.2), row)) << "the frame along the top edge";
    EXPECT_TRUE(raster.dark(raster.pixel(DL_HEIGHT - 15.5), row)) << "the arrow's point";
    EXPECT_FALSE(raster.dark(raster.pixel(10), row)) << "nothing near the bottom edge";
}

TEST_F(FedRun, EachPrinterKeepsItsOwnFeeding)
{
    rt::PrintSettings& settings = rt::printSettings();
    const std::map<QString, rt::EnvelopeFeed> kept = {
        {"Tintenstrahl", {Edge::Short, true, false}},
        {"Laser", {Edge::Long, false, true}},
        {rt::FILE_OUTPUT, {Edge::Short, false, true}},
    };
    for (const auto& [printer, feed] : kept)
        settings.setFeed(printer, feed);
    settings.save();
    rt::PrintSettings read;
    read.load();
    for (const auto& [printer, feed] : kept)
        EXPECT_EQ(read.feed(printer), feed) << printer.toStdString();
    EXPECT_EQ(read.feed("Another"), rt::EnvelopeFeed{}) << "as it is read, long edge first";
}

} // namespace
