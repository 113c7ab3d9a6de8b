// adressen-tool labels --one, run as a process in the test's folder as a
// script runs it: one label of the first address of that name at the next
// free position of a layout, a catalogue sheet, a roll label or the sheet
// the program used last, each run in turn; and the exit codes of what it
// refuses.

#include "tests/data/address_folder.h"
#include "tests/reports/pdf_reading.h"
#include "tests/support/tool_run.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using data_testing::address;
using testing_support::ToolRun;

constexpr double TOLERANCE = 0.3; // millimetres

struct Area {
    double x = 0, y = 0, width = 0, height = 0;
};

class OneLabelTool : public data_testing::AddressFolder {
protected:
    void SetUp() override
    {
        AddressFolder::SetUp();
        data_testing::makeAddressFile({address("Ida Ott", "", "Weg 1", "12345", "Ulm"),
                                       address("Max Mustermann", "c/o Firma", "Hauptweg 5", "80331", "München")});
    }
    std::filesystem::path config() const { return folder() / "config"; }
    ToolRun tool(const QStringList& arguments) const
    {
        const auto in = [this](const char* sub) { return QString::fromStdString((folder() / sub).string()); };
        return testing_support::runTool(ADRESSEN_TOOL, arguments, folder() / "home",
                                        {{"XDG_DATA_HOME", in("data")}, {"XDG_CONFIG_HOME", in("config")}});
    }
};

struct Case {
    QStringList arguments;
    int exitCode;
    const char* told; // on standard output when done, on standard error otherwise
    const char* pdf = nullptr;
    Area label = {}; // where every word of the PDF lies
    const char* words = nullptr;
    double paperWidth = 0; // the PDF's page; 0: not looked at
    double paperHeight = 0;
};

TEST_F(OneLabelTool, PrintsOneLabelAtTheNextFreePositionAndRefusesWhatItCannotPrint)
{
    const Case cases[] = {
        {{"labels", "LABELS39", "--one", "ida ott", "--pdf", "one.pdf"}, 0,
         "Labels 3 x 9 - Ida Ott saved as PDF; label 1 of 27", "one.pdf", {0, 0, 65, 31}, "Ida Ott Weg 1 12345 Ulm"},
        // The next run goes on the next position of the same sheet.
        {{"labels", "labels39", "--one", "Ida Ott", "--pdf", "two.pdf"}, 0, "label 2 of 27", "two.pdf",
         {65, 0, 65, 31}, "Ida Ott Weg 1 12345 Ulm"},
        {{"labels", "--sheet", "Avery 5160", "--one", "Max Mustermann", "--pdf", "sheet.pdf"}, 0,
         "Avery 5160 - Max Mustermann saved as PDF; label 1 of 30", "sheet.pdf", {}, nullptr, 215.9, 279.4},
        // A roll label of a label printer: the page is the label.
        {{"labels", "--sheet", "Dymo 99012", "--one", "Ida Ott", "--pdf", "roll.pdf"}, 0,
         "Dymo 99012 - Ida Ott saved as PDF", "roll.pdf", {0, 0, 36, 89}, "Ida Ott Weg 1 12345 Ulm", 36, 89},
        {{"labels", "LABELS39", "--one", "Nobody", "--pdf", "x.pdf"}, 1, "No address is named Nobody in"},
        {{"labels", "LABELS39", "--one", "Ida", "--pdf", "x.pdf"}, 1, "No address is named Ida in"},
        {{"labels", "LABELS39", "--one", "Ida Ott", "--city", "Berlin", "--pdf", "x.pdf"}, 1,
         "No address of the choice is named Ida Ott"},
        {{"labels", "--one", "Ida Ott", "--pdf", "x.pdf"}, 1, "No label run has printed yet"},
        {{"labels", "LABELS39", "LABEL412", "--one", "Ida Ott", "--pdf", "x.pdf"}, 1, "one layout at most"},
        {{"labels", "LABELS93", "--one", "Ida Ott", "--pdf", "x.pdf"}, 1, "Unknown layout LABELS93"},
        {{"list", "--one", "Ida Ott", "--pdf", "x.pdf"}, 1, "for labels only"},
        {{"labels", "LABELS39", "--one", "Ida Ott"}, 1, "needs either --pdf FILE or --printer NAME"},
        {{"labels", "LABELS39", "--one"}, 1, "--one needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ToolRun run = tool(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE((c.exitCode == 0 ? run.out : run.err).find(c.told), std::string::npos) << run.out << run.err;
        if (c.exitCode != 0) {
            EXPECT_FALSE(std::filesystem::exists(folder() / "x.pdf"));
            continue;
        }
        const std::filesystem::path pdf = folder() / c.pdf;
        const report_testing::PdfFacts facts = report_testing::pdfFacts(pdf);
        EXPECT_EQ(facts.pages, 1);
        if (c.paperWidth > 0) {
            EXPECT_NEAR(facts.width, c.paperWidth, 0.5);
            EXPECT_NEAR(facts.height, c.paperHeight, 0.5);
        }
        if (!c.words)
            continue;
        std::string words;
        for (const report_testing::PdfWord& word : report_testing::pdfWords(pdf)) {
            words += (words.empty() ? "" : " ") + word.text;
            EXPECT_GE(word.xMin, c.label.x - TOLERANCE) << word.text;
            EXPECT_GE(word.yMin, c.label.y - TOLERANCE) << word.text;
            EXPECT_LE(word.xMax, c.label.x + c.label.width + TOLERANCE) << word.text;
            EXPECT_LE(word.yMax, c.label.y + c.label.height + TOLERANCE) << word.text;
        }
        EXPECT_EQ(words, c.words);
    }
}

TEST_F(OneLabelTool, WithoutALayoutTheLabelGoesOnTheSheetTheProgramUsedLast)
{
    // As the program keeps it after a run of 4 × 12 labels that left the
    // sheet free from position 6 on.
    std::filesystem::create_directories(config() / "adressen");
    std::ofstream(config() / "adressen" / "print-setup.conf")
        << "[General]\npreview=false\nlastSheet=LABEL412\n\n[StartLabel]\nLABEL412=6\n";
    const ToolRun run = tool({"labels", "--one", "Max Mustermann", "--pdf", "last.pdf"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Label 4 x 12 - Max Mustermann saved as PDF; label 6 of 48"), std::string::npos) << run.out;
    // Position 6 of 4 across, 50 × 23 mm: the second row's second label.
    for (const report_testing::PdfWord& word : report_testing::pdfWords(folder() / "last.pdf")) {
        EXPECT_GE(word.xMin, 50 - TOLERANCE) << word.text;
        EXPECT_LE(word.xMax, 100 + TOLERANCE) << word.text;
        EXPECT_GE(word.yMin, 23 - TOLERANCE) << word.text;
        EXPECT_LE(word.yMax, 46 + TOLERANCE) << word.text;
    }
    std::ifstream kept(config() / "adressen" / "print-setup.conf");
    const std::string settings((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_NE(settings.find("LABEL412=7"), std::string::npos) << settings;
    EXPECT_NE(settings.find("lastSheet=LABEL412"), std::string::npos) << settings;
}

} // namespace
