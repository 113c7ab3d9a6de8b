// Lines turned along tall labels, printed by the batch program on products
// of the installed catalogue and read back from the PDF with poppler: every
// word lies 1.5 mm inside its label (placed and sized as the template file
// says), runs along the label's length and reads from below, and every
// address prints whole. Labels that are not tall refuse the turn; a label
// that holds no line across says so and prints all the same.

#include "tests/catalogue/template_labels.h"
#include "tests/data/address_folder.h"
#include "tests/reports/pdf_reading.h"
#include "tests/support/tool_run.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using catalogue_testing::TemplateLabel;
using report_testing::PdfWord;

constexpr double INSET = 1.5;      // millimetres
constexpr double TOLERANCE = 0.05; // the PDF's coordinates, rounded

class TurnedLines : public data_testing::AddressFolder {
protected:
    testing_support::ToolRun printLabels(const QStringList& more, const std::filesystem::path& pdf)
    {
        return testing_support::runTool(ADRESSEN_TOOL, QStringList{"labels"} + more + QStringList{"--pdf", QString::fromStdString(pdf.string())},
                                        folder() / "home",
                                        {{"XDG_DATA_HOME", QString::fromStdString((folder() / "data").string())}});
    }
};

const PdfWord* wordOf(const std::vector<PdfWord>& words, const std::string& text)
{
    const auto found = std::find_if(words.begin(), words.end(), [&](const PdfWord& word) { return word.text == text; });
    return found == words.end() ? nullptr : &*found;
}

TEST_F(TurnedLines, LieInsideTallLabelsAlongTheirLengthReadFromBelowAndWhole)
{
    const struct {
        const char* brand;
        const char* part;
    } products[] = {
        {"Rayfilm", "CD06 (box)"}, // a 7 mm spine: the lines joined into two
        {"Hisago", "OP1904-N"},    // 12 × 120 mm
        {"Agipa", "114036"},       // 18.5 × 48.5 mm: four lines, short ones
        {"Avery", "89104"},        // a binder's spine, 1.5 × 11 in
    };
    const std::vector<data::AdrRecord> addresses = {
        data_testing::address("Maximiliane Mustermann", "", "Hauptstraße 12", "69120", "Heidelberg"),
        data_testing::address("Hans Meier", "c/o Stadtwerke", "Am Ring 3", "40474", "Düsseldorf"),
    };
    data_testing::makeAddressFile(addresses);
    for (const auto& product : products) {
        const std::string name = std::string(product.brand) + " " + product.part;
        SCOPED_TRACE(name);
        const std::optional<catalogue_testing::TemplateText> file =
            catalogue_testing::installedTemplate(product.brand, product.part);
        ASSERT_TRUE(file) << "not in the installed catalogue";
        const std::vector<TemplateLabel> labels = catalogue_testing::labelsOf(*file);
        ASSERT_GE(labels.front().height, 2 * labels.front().width);

        const std::filesystem::path pdf = folder() / (std::string(product.brand) + ".pdf");
        const testing_support::ToolRun run = printLabels({"--sheet", QString::fromStdString(name), "--turned"}, pdf);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out.find("cut"), std::string::npos) << run.out;
        EXPECT_EQ(run.err.find("No line fits"), std::string::npos) << run.err;
        const std::vector<PdfWord> words = report_testing::pdfWords(pdf);
        for (const PdfWord& word : words) {
            SCOPED_TRACE(word.text);
            EXPECT_EQ(catalogue_testing::wordOutside(labels, word, INSET - TOLERANCE), "");
            if (word.text.size() >= 3) {
                EXPECT_GT(word.yMax - word.yMin, word.xMax - word.xMin) << "across the label";
            }
        }
        // Every word of both addresses, in reading order up the label.
        for (const char* text : {"Maximiliane", "Mustermann", "Hauptstraße", "69120", "Heidelberg", "Hans", "Meier",
                                 "c/o", "Stadtwerke", "40474", "Düsseldorf"})
            EXPECT_TRUE(wordOf(words, text) || wordOf(words, std::string(text) + ",")) << text << " is missing";
        const PdfWord* first = wordOf(words, "Maximiliane");
        const PdfWord* second = wordOf(words, "Mustermann");
        if (!second)
            second = wordOf(words, "Mustermann,");
        ASSERT_TRUE(first && second);
        EXPECT_LE(second->yMax, first->yMin + TOLERANCE) << "the name reads from below";
        EXPECT_NEAR(second->xMin, first->xMin, TOLERANCE) << "on one line";
    }
}

TEST_F(TurnedLines, AreRefusedOnLabelsThatAreNotTallAndALabelThatHoldsNoLineSaysSoAndPrints)
{
    const struct {
        const char* name;
        QStringList arguments;
        int exitCode;
        const char* said; // on standard error; empty: nothing
        bool printed;
    } runs[] = {
        {"wide labels turned", {"--sheet", "Avery L7160", "--turned"}, 1,
         "The labels of Avery L7160 (64 × 38.1 mm) are not at least twice as tall as wide: --turned cannot turn their "
         "lines.",
         false},
        {"round labels turned", {"--sheet", "Endisch 6500040x", "--turned"}, 1, "are not at least twice as tall as wide",
         false},
        {"a spine across", {"--sheet", "Rayfilm CD06 (box)"}, 0,
         "No line fits the labels of Rayfilm CD06 (box) even set smaller: each is cut to about", true},
        {"a spine along", {"--sheet", "Rayfilm CD06 (box)", "--turned"}, 0, "", true},
        {"wide labels across", {"--sheet", "Avery L7160"}, 0, "", true},
    };
    data_testing::makeAddressFile({data_testing::address("Maximiliane Mustermann", "", "Hauptstraße 12", "69120",
                                                         "Heidelberg")});
    for (const auto& expected : runs) {
        SCOPED_TRACE(expected.name);
        const std::filesystem::path pdf = folder() / (std::string(expected.name) + ".pdf");
        const testing_support::ToolRun run = printLabels(expected.arguments, pdf);
        EXPECT_EQ(run.exitCode, expected.exitCode) << run.err;
        if (*expected.said) {
            EXPECT_NE(run.err.find(expected.said), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.err.find("No line fits"), std::string::npos) << run.err;
        }
        EXPECT_EQ(std::filesystem::exists(pdf), expected.printed);
    }
    // The turn is suggested where the labels offer it.
    const testing_support::ToolRun spine = printLabels({"--sheet", "Rayfilm CD06 (box)"}, folder() / "again.pdf");
    EXPECT_NE(spine.err.find("--turned prints them along the labels' length."), std::string::npos) << spine.err;
}

} // namespace
