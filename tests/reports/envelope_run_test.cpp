// Envelope runs read back from the real PDF with poppler, for every
// envelope size: the page is the envelope with its long side across,
// every line lies in the post's reading zone (on the US sizes the read
// area), nothing stands in the franking zone, the sender's line stands
// above the address in a smaller size, blank lines are closed up, and a
// long name is set smaller, or cut, without leaving the zone.

#include "reports/envelopes.h"
#include "runtime/catalogue/catalogue.h"
#include "runtime/report/preview.h"
#include "runtime/report/print_settings.h"
#include "runtime/report/report.h"
#include "tests/reports/pdf_reading.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/gui.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using report_testing::PdfWord;
using report_testing::ReportTest;

constexpr double TOLERANCE = 0.3; // millimetres

// The envelope as the post measures it, and where its machines read.
struct Size {
    const char* name; // as the batch program takes it
    double width;     // mm, across
    double height;
    bool us;
};

void PrintTo(const Size& size, std::ostream* out)
{
    *out << size.name;
}

const Size SIZES[] = {
    {"DL", 220, 110, false},      {"C6", 162, 114, false},          {"C5", 229, 162, false},
    {"C4", 324, 229, false},      {"number10", 241.3, 104.775, true}, {"monarch", 190.5, 98.425, true},
};

struct Zone {
    double left, top, right, bottom;
};

Zone readingZone(const Size& size)
{
    if (size.us) // 1/2 in from the sides, 5/8 in from the bottom, the top line within 2 3/4 in of it
        return {12.7, size.height - 69.85, size.width - 12.7, size.height - 15.875};
    return {15, 40, size.width - 15, size.height - 15};
}

bool inFrankingZone(const PdfWord& word, const Size& size)
{
    return word.xMax > size.width - 74 && word.yMin < 40;
}

class EnvelopeRun : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        rt::observePages([this](const rt::Page& page) { pages.push_back(page); });
    }
    void TearDown() override
    {
        rt::observePages({});
        ReportTest::TearDown();
    }
    // The chosen addresses on envelopes of the size, into a PDF of the run's own.
    std::vector<PdfWord> print(const std::string& envelope, int fontSize, const std::string& sender)
    {
        const std::optional<rt::Envelope> chosen = rt::findEnvelope(rt::envelopes({}), envelope);
        EXPECT_TRUE(chosen) << envelope;
        if (!chosen)
            return {};
        reports::EnvelopeRun envelopeRun{*chosen, {fontSize, !sender.empty()}, sender};
        reports::chooseEnvelopeRun(envelopeRun);
        run(reports::printChosenEnvelopes);
        const auto files = pdfFiles();
        EXPECT_EQ(files.size(), 1u);
        if (files.empty())
            return {};
        pdf = files.front();
        return report_testing::pdfWords(pdf);
    }
    std::filesystem::path pdf;
};

class EnvelopeOfSize : public EnvelopeRun, public ::testing::WithParamInterface<Size> {};

TEST_P(EnvelopeOfSize, EveryLineInTheReadingZoneTheFrankingZoneEmptyTheSenderAboveAndSmaller)
{
    const Size& size = GetParam();
    data_testing::makeAddressFile({data_testing::address("Erika Mustermann", "Abteilung Einkauf", "Heidestraße 17",
                                                         "51147", "Köln"),
                                   data_testing::address("Max Müller", "", "Hauptstraße 1", "10115", "Berlin")});
    const std::vector<PdfWord> words = print(size.name, 12, "Hans Absender, Am Weg 1, 12345 Ort");

    const report_testing::PdfFacts facts = report_testing::pdfFacts(pdf);
    EXPECT_EQ(facts.pages, 2) << "one envelope an address";
    EXPECT_NEAR(facts.width, size.width, 0.5);
    EXPECT_NEAR(facts.height, size.height, 0.5);

    const Zone zone = readingZone(size);
    ASSERT_FALSE(words.empty());
    double top = 1e9, left = 1e9, right = 0;
    for (const PdfWord& word : words) {
        SCOPED_TRACE(word.text);
        EXPECT_GE(word.xMin, zone.left - TOLERANCE);
        EXPECT_LE(word.xMax, zone.right + TOLERANCE);
        EXPECT_GE(word.yMin, zone.top - TOLERANCE);
        EXPECT_LE(word.yMax, zone.bottom + TOLERANCE);
        EXPECT_GE(word.yMin, 40 - TOLERANCE) << "below the franking zone's depth";
        EXPECT_FALSE(inFrankingZone(word, size));
        if (word.page == 1) {
            top = std::min(top, word.yMin);
            left = std::min(left, word.xMin);
            right = std::max(right, word.xMax);
        }
    }
    EXPECT_LE(right - left, 100 + TOLERANCE) << "the block at most 100 mm wide";

    auto first = [&words](int page, const std::string& text) {
        const auto found = std::find_if(words.begin(), words.end(),
                                        [&](const PdfWord& word) { return word.page == page && word.text == text; });
        EXPECT_NE(found, words.end()) << text;
        return found == words.end() ? PdfWord{} : *found;
    };
    const PdfWord sender = first(1, "Absender,");
    const PdfWord name = first(1, "Erika");
    const PdfWord addition = first(1, "Abteilung");
    const PdfWord street = first(1, "Heidestraße");
    const PdfWord code = first(1, "51147");
    EXPECT_NEAR(sender.yMin, top, TOLERANCE) << "the sender's line first";
    EXPECT_LE(sender.yMax, name.yMin + TOLERANCE);
    EXPECT_LT(sender.yMax - sender.yMin, 0.8 * (name.yMax - name.yMin)) << "smaller";
    // One font and size, left-aligned, one line under the other.
    for (const PdfWord* line : {&addition, &street, &code}) {
        EXPECT_NEAR(line->xMin, name.xMin, TOLERANCE) << line->text;
        EXPECT_NEAR(line->yMax - line->yMin, name.yMax - name.yMin, TOLERANCE) << line->text;
    }
    EXPECT_LT(name.yMin, addition.yMin);
    EXPECT_LT(addition.yMin, street.yMin);
    EXPECT_LT(street.yMin, code.yMin);
    // Without an addition line, the street closes up under the name.
    const PdfWord secondName = first(2, "Max");
    const PdfWord secondStreet = first(2, "Hauptstraße");
    EXPECT_NEAR(secondStreet.yMin - secondName.yMin, addition.yMin - name.yMin, TOLERANCE);
}

INSTANTIATE_TEST_SUITE_P(EverySize, EnvelopeOfSize, ::testing::ValuesIn(SIZES),
                         [](const auto& info) { return std::string(info.param.name); });

// A name too long for the block is set smaller; one too long even at the
// smallest size is cut: both stay inside the zone, and the postal code
// stays whole.
TEST_F(EnvelopeRun, ALongNameIsSetSmallerOrCutInsideTheZone)
{
    const std::string longName = "MÖBELHAUS WOLLMANN & WAGNER GMBH MÜNCHEN";
    const std::string widest(40, 'W');
    data_testing::makeAddressFile({data_testing::address(longName, "", "Schloßallee 1", "70173",
                                                         "Stuttgart-Bad Cannstatt"),
                                   data_testing::address(widest, "", "Weg 2", "80331", "München")});
    const std::vector<PdfWord> words = print("monarch", 12, "");
    ASSERT_EQ(pages.size(), 2u);
    const rt::PageItem& setSmaller = pages[0].items.front();
    EXPECT_EQ(setSmaller.text, longName);
    EXPECT_LT(setSmaller.percent, 100);
    EXPECT_FALSE(setSmaller.cut);
    const rt::PageItem& cut = pages[1].items.front();
    EXPECT_TRUE(cut.cut);
    EXPECT_EQ(cut.percent, rt::SMALLEST_LINE_PERCENT);

    const Size monarch = SIZES[5];
    const Zone zone = readingZone(monarch);
    bool codeSeen = false;
    for (const PdfWord& word : words) {
        SCOPED_TRACE(word.text);
        EXPECT_GE(word.xMin, zone.left - TOLERANCE);
        EXPECT_LE(word.xMax, zone.right + TOLERANCE);
        EXPECT_FALSE(inFrankingZone(word, monarch));
        codeSeen = codeSeen || word.text == "70173";
    }
    EXPECT_TRUE(codeSeen);
}

} // namespace

namespace {

using report_testing::PreviewTest;

// The preview outlives the run and its report: Print there still prints
// the envelopes in their font, turned as the printer takes them.
TEST_F(PreviewTest, TheEnvelopesPreviewedPrintAfterTheRunHasEnded)
{
    data_testing::makeAddressFile({data_testing::address("Erika Mustermann", "", "Heidestraße 17", "51147", "Köln")});
    rt::printSettings().setFeed(rt::FILE_OUTPUT, {rt::EnvelopeFeed::Edge::Short, false, false});
    reports::chooseEnvelopeRun({*rt::findEnvelope(rt::envelopes({}), "C6"), {12, true}, "Hans Absender"});
    run(reports::printChosenEnvelopes);
    ASSERT_TRUE(testing_support::waitUntil([] { return previewWindow() != nullptr; }));
    EXPECT_TRUE(pdfFiles().empty()) << "nothing printed before it is asked for";
    previewWindow()->findChild<QPushButton*>("PreviewPrint")->click();
    ASSERT_TRUE(testing_support::waitUntil([] { return previewWindow() == nullptr; }));
    ASSERT_EQ(pdfFiles().size(), 1u);
    const report_testing::PdfFacts facts = report_testing::pdfFacts(pdfFiles().front());
    EXPECT_NEAR(facts.width, 114, 0.5) << "short edge first: upright";
    EXPECT_NEAR(facts.height, 162, 0.5);
    EXPECT_NE(facts.fonts.find("Liberation"), std::string::npos) << facts.fonts;
    std::string words;
    for (const PdfWord& word : report_testing::pdfWords(pdfFiles().front()))
        words += word.text + " ";
    EXPECT_EQ(words, "Hans Absender Erika Mustermann Heidestraße 17 51147 Köln ");
}

} // namespace
