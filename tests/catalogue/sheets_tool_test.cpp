// adressen-tool sheets and labels --sheet, run as a process in the test's
// folder with a data folder of its own: the products listed, labels
// printed on one, and the names and choices it refuses.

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

// Runs the tool as a process against a data folder that holds one sheet of the user's own. The
// installed catalogue is read beside it, so the tests need that package and see both kinds of
// sheet in one list.
class SheetsTool : public data_testing::AddressFolder {
protected:
    void SetUp() override
    {
        AddressFolder::SetUp();
        // A sheet of the user's own whose part number a catalogue product has too.
        std::filesystem::create_directories(folder() / "data" / "adressen" / "sheets");
        // The stream is a temporary, so the file is closed and complete at the end of this
        // statement, before any test starts the tool. The layout fills the paper: 3 × 70 = 210 mm
        // across and 0.5 + 8 × 37 = 296.5 mm of 297 down, 24 labels in all.
        std::ofstream(folder() / "data" / "adressen" / "sheets" / "J8160.xml")
            << "<?xml version=\"1.0\"?>\n<Glabels-templates>\n"
               "  <Template brand=\"Own\" part=\"J8160\" size=\"Other\" width=\"210mm\" height=\"297mm\""
               " _description=\"Kept in the office\">\n"
               "    <Label-rectangle id=\"0\" width=\"70mm\" height=\"37mm\" round=\"0mm\">\n"
               "      <Layout nx=\"3\" ny=\"8\" x0=\"0mm\" y0=\"0.5mm\" dx=\"70mm\" dy=\"37mm\"/>\n"
               "    </Label-rectangle>\n  </Template>\n</Glabels-templates>\n";
    }

    // Both XDG folders point below the test's folder, so the tool finds the sheet written in SetUp
    // and neither reads nor changes the settings of whoever runs the tests.
    ToolRun tool(const QStringList& arguments) const
    {
        const auto in = [this](const char* sub) { return QString::fromStdString((folder() / sub).string()); };
        return testing_support::runTool(ADRESSEN_TOOL, arguments, folder() / "home",
                                        {{"XDG_DATA_HOME", in("data")}, {"XDG_CONFIG_HOME", in("config")}});
    }
};

TEST_F(SheetsTool, ListsTheProductsThatHoldEveryWordAndTheUsersOwn)
{
    // Each word must occur in the product, whatever its case. L7160 is another Avery product, but
    // it does not hold "5160" and so must not be listed.
    ToolRun run = tool({"sheets", "avery", "5160"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Avery 5160\tAddress Labels\t66.7 × 25.4 mm\t30 per sheet\tUS Letter\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("L7160"), std::string::npos) << run.out;

    // Both words stand only in the description, so that is searched too. The whole output is
    // compared, which also shows that no installed product matches.
    run = tool({"sheets", "kept", "office"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Own J8160\tKept in the office\t70 × 37 mm\t24 per sheet\tOther\t(your own)\n1 sheet match.\n");
}

TEST_F(SheetsTool, PrintsOnTheSheetNamedWithTheChoicesGiven)
{
    data_testing::makeAddressFile({address("Ida Ott", "", "Weg 1", "12345", "Ulm"),
                                   address("Max Mustermann", "c/o Firma", "Hauptstraße 5", "80331", "München")});
    // The sheet is named in small letters and still found; the answer gives its name as the
    // catalogue spells it.
    const ToolRun run = tool({"labels", "--sheet", "avery 5160", "--frame", "--close-up", "--font-size", "9",
                              "--pdf", "out.pdf"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Avery 5160 saved as PDF"), std::string::npos) << run.out;
    const report_testing::PdfFacts facts = report_testing::pdfFacts(folder() / "out.pdf");
    EXPECT_EQ(facts.pages, 1);
    EXPECT_NEAR(facts.width, 215.9, 0.5) << "the sheet's US Letter, not Print Setup's A4";
    EXPECT_NEAR(facts.height, 279.4, 0.5);
    // Closed up: Ida Ott's street comes right under her name.
    const auto words = report_testing::pdfWords(folder() / "out.pdf");
    // These point into words, which must stay alive and unchanged while they are used. A PDF is
    // read word by word, so one word stands for each line.
    const report_testing::PdfWord *ott = nullptr, *weg = nullptr;
    for (const auto& word : words) {
        if (word.text == "Ott")
            ott = &word;
        if (word.text == "Weg")
            weg = &word;
    }
    ASSERT_TRUE(ott && weg);
    // A line is 1.2 times the font size: 9 × 1.2 = 10.8 points, or 3.81 mm. Had the empty second
    // line kept its place, the distance would be 7.62 mm, far outside the tolerance.
    EXPECT_NEAR(weg->yMin - ott->yMin, 9 * 1.2 * 25.4 / 72, 0.3) << "one line of 9 points apart";
}

TEST_F(SheetsTool, AnUnknownOrAmbiguousSheetAndChoicesThatDoNotFitAreBadInput)
{
    data_testing::makeAddressFile({address("Ida Ott", "", "Weg 1", "12345", "Ulm")});
    // In order: a name that no sheet has, answered with the nearest ones; a part number that two
    // sheets share, answered with their full names; a size too large for the label; a size that is
    // no number; a frame on a label without straight sides; and a layout given together with a
    // sheet.
    const struct {
        QStringList arguments;
        const char* told;
    } cases[] = {
        {{"labels", "--sheet", "Avery 5161x", "--pdf", "x.pdf"}, "The nearest are:\n  Avery 5161\t"},
        {{"labels", "--sheet", "J8160", "--pdf", "x.pdf"}, "Own J8160"},
        {{"labels", "--sheet", "Avery 5160", "--font-size", "40", "--pdf", "x.pdf"}, "takes 4 to"},
        {{"labels", "--sheet", "Avery 5160", "--font-size", "nine", "--pdf", "x.pdf"}, "does not fit"},
        {{"labels", "--sheet", "Avery L6015", "--frame", "--pdf", "x.pdf"}, "not rectangular"},
        {{"labels", "LABELS39", "--sheet", "Avery 5160", "--pdf", "x.pdf"}, "takes no layout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ToolRun run = tool(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
        // A refusal must come before the PDF is begun, so not even an empty file may be left.
        EXPECT_FALSE(std::filesystem::exists(folder() / "x.pdf"));
    }
}

} // namespace
