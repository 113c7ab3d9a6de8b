// adressen-tool sheets and labels --sheet, run as a process in the test's
// folder with a data folder of its own: the products listed, labels
// printed on one, and the names and choices it refuses.

#include "tests/data/address_folder.h"
#include "tests/reports/pdf_reading.h"
#include "tests/support/tool_run.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <string>

namespace {

using data_testing::address;

using testing_support::ToolRun;

// A template file of one product on A4 paper of its own: its head's
// further attributes and its label element with the layouts.
void writeSheetFile(const std::filesystem::path& path, const std::string& product, const std::string& label)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<Glabels-templates>\n  <Template " << product
                        << " size=\"Other\" width=\"210mm\" height=\"297mm\">\n    " << label
                        << "\n  </Template>\n</Glabels-templates>\n";
}

class SheetsTool : public data_testing::AddressFolder {
protected:
    void SetUp() override
    {
        AddressFolder::SetUp();
        // A sheet of the user's own whose part number a catalogue product has too.
        writeSheetFile(ownSheets() / "J8160.xml", R"(brand="Own" part="J8160" _description="Kept in the office")",
                       R"(<Label-rectangle id="0" width="70mm" height="37mm" round="0mm">)"
                       R"(<Layout nx="3" ny="8" x0="0mm" y0="0.5mm" dx="70mm" dy="37mm"/></Label-rectangle>)");
    }

    std::filesystem::path ownSheets() const { return folder() / "data" / "adressen" / "sheets"; }

    ToolRun tool(const QStringList& arguments, testing_support::Environment more = {}) const
    {
        const auto in = [this](const char* sub) { return QString::fromStdString((folder() / sub).string()); };
        more.insert(more.begin(), {{"XDG_DATA_HOME", in("data")}, {"XDG_CONFIG_HOME", in("config")}});
        return testing_support::runTool(ADRESSEN_TOOL, arguments, folder() / "home", more);
    }
};

TEST_F(SheetsTool, ListsTheProductsThatHoldEveryWordAndTheUsersOwn)
{
    ToolRun run = tool({"sheets", "avery", "5160"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Avery 5160\tAddress Labels\t66.7 × 25.4 mm\t30 per sheet\tUS Letter\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("L7160"), std::string::npos) << run.out;

    // A product that cannot print is counted, and listed with its reason
    // when all are asked for.
    run = tool({"sheets", "sl113"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "0 sheets match; 1 more cannot print: sheets --all lists them.\n");
    run = tool({"sheets", "--all", "sl113"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "SheetLabels SL113\tCD/DVD Labels\t117.5 × 117.5 mm\t3 per sheet\tUS Letter\t"
                       "cannot print: its labels overlap by 2.3 mm\n0 sheets match and 1 that cannot print.\n");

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
        {{"labels", "--sheet", "SheetLabels SL113", "--pdf", "x.pdf"},
         "SheetLabels SL113 cannot print: its labels overlap by 2.3 mm."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ToolRun run = tool(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder() / "x.pdf"));
    }
}

} // namespace

namespace {

// A pipe named as a template file, and a link to one, in the user's own
// sheets and in a catalogue folder: the reading does not wait for a writer
// that never comes (the tool is killed after a minute, which counts as a
// failure, not as a measure of its time). A sheet of two layouts of
// 30,000 × 30,000 labels among the user's own is refused, not held in memory.
TEST_F(SheetsTool, HostileSheetFilesNeitherHoldNorEndTheListing)
{
    writeSheetFile(ownSheets() / "Huge.xml", R"(brand="Own" part="Huge")",
                   R"(<Label-rectangle id="0" width="0.5mm" height="0.5mm">)"
                   R"(<Layout nx="30000" ny="30000" x0="0mm" y0="0mm" dx="0mm" dy="0mm"/>)"
                   R"(<Layout nx="30000" ny="30000" x0="1mm" y0="1mm" dx="0mm" dy="0mm"/></Label-rectangle>)");
    const std::filesystem::path catalogue = folder() / "system" / "libglabels-3.0" / "templates";
    writeSheetFile(catalogue / "shop-templates.xml", R"(brand="Shop" part="S1")",
                   R"(<Label-rectangle id="0" width="70mm" height="37mm">)"
                   R"(<Layout nx="3" ny="8" x0="0mm" y0="0mm" dx="70mm" dy="37mm"/></Label-rectangle>)");
    for (const std::filesystem::path& in : {catalogue, ownSheets()}) {
        ASSERT_EQ(::mkfifo((in / "pipe.xml").c_str(), 0600), 0);
        std::filesystem::create_symlink(in / "pipe.xml", in / "link.xml");
    }
    const testing_support::Environment catalogueHere = {
        {"XDG_DATA_DIRS", QString::fromStdString((folder() / "system").string())}};

    ToolRun run = tool({"sheets"}, catalogueHere);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Own J8160\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Shop S1\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2 sheets; 1 more cannot print: sheets --all lists them."), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("pipe.xml (not a regular file)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("link.xml (not a regular file)"), std::string::npos) << run.err;

    data_testing::makeAddressFile({address("Ida Ott", "", "Weg 1", "12345", "Ulm")});
    run = tool({"labels", "--sheet", "Shop S1", "--pdf", "out.pdf"}, catalogueHere);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(folder() / "out.pdf"));
}

} // namespace
