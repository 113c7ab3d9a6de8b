// adressen-tool labels, list and export with --plz, --city and --names:
// the chosen addresses only, the choice named in what it says, and a
// range that is empty, reversed or not of its form refused (exit 1).

#include "tests/data/address_folder.h"
#include "tests/support/tool_run.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <string>

namespace {

using data_testing::address;
using testing_support::ToolRun;

// Gives each test a fresh address file and runs the tool on it.
class ChoiceTool : public data_testing::AddressFolder {
protected:
    void SetUp() override
    {
        // The base class sets up first, before the address file is made for the test.
        AddressFolder::SetUp();
        // The records are deliberately useful out of name order: an export in file order would
        // begin with Meier, not Albers. München is spelt in two cases to test the city match, and
        // Newsletter has a name only, so it drops out wherever a postal code, a city or a complete
        // address is asked for.
        data_testing::makeAddressFile({
            address("Meier, Anna", "", "Lindenweg 1", "80331", "München"),
            address("Albers, Jan", "", "Hafenstr. 2", "20095", "Hamburg"),
            address("Zeller, Otto", "", "Am Bach 3", "81999", "MÜNCHEN"),
            address("Müller, Hans", "", "Hauptstr. 4", "01067", "Dresden"),
            address("Newsletter"),
        });
    }

    ToolRun tool(const QStringList& arguments) const
    {
        return testing_support::runTool(ADRESSEN_TOOL, arguments, folder() / "home");
    }
};

// One export: the options added to the command, the rows expected after the header line, and a
// piece of the text expected on standard output.
struct ExportCase {
    const char* name;
    QStringList choice;
    const char* rows;
    const char* named;
};

// GoogleTest finds this by its name and signature and shows the case's name in its messages,
// instead of the raw bytes of the struct.
void PrintTo(const ExportCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChosenExport : public ChoiceTool, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(ChosenExport, WritesTheChosenAddressesInNameOrder)
{
    const ToolRun run = tool(QStringList{"export", "--csv", "out.csv"} + GetParam().choice);
    // The test stops here on a failure, since the file compared next is the result of a successful
    // run.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The whole file is compared, so a surplus row, another order or other line ends fail as well
    // as a missing address.
    EXPECT_EQ(data_testing::fileBytes(folder() / "out.csv"), std::string("Name,Zusatz,Strasse,PLZ,Ort\r\n") + GetParam().rows);
    EXPECT_NE(run.out.find(GetParam().named), std::string::npos) << run.out;
}

// "Together" shows that the choices narrow each other: 00000-80999 leaves Meier, Albers and
// Müller, and M..M then drops Albers. In "Names" the end "Mei" still takes in Meier, but not
// Müller. Names that contain a comma are expected in quotes, while Newsletter, which has none,
// stands without them and with four empty fields.
INSTANTIATE_TEST_SUITE_P(
    Choices, ChosenExport,
    ::testing::Values(
        ExportCase{"PostalCodes", {"--plz", "80000-81999"},
                   "\"Meier, Anna\",,Lindenweg 1,80331,München\r\n\"Zeller, Otto\",,Am Bach 3,81999,MÜNCHEN\r\n",
                   "2 addresses exported to"},
        ExportCase{"City", {"--city", "münchen"},
                   "\"Meier, Anna\",,Lindenweg 1,80331,München\r\n\"Zeller, Otto\",,Am Bach 3,81999,MÜNCHEN\r\n",
                   "(Ort münchen)."},
        ExportCase{"Complete", {"--complete"},
                   "\"Albers, Jan\",,Hafenstr. 2,20095,Hamburg\r\n\"Meier, Anna\",,Lindenweg 1,80331,München\r\n"
                   "\"Müller, Hans\",,Hauptstr. 4,01067,Dresden\r\n\"Zeller, Otto\",,Am Bach 3,81999,MÜNCHEN\r\n",
                   "(with name, street and city)."},
        ExportCase{"Names", {"--names", "A..Mei"},
                   "\"Albers, Jan\",,Hafenstr. 2,20095,Hamburg\r\n\"Meier, Anna\",,Lindenweg 1,80331,München\r\n",
                   "(Namen A–Mei)."},
        ExportCase{"Together", {"--plz", "00000-80999", "--names", "M..M"},
                   "\"Meier, Anna\",,Lindenweg 1,80331,München\r\n\"Müller, Hans\",,Hauptstr. 4,01067,Dresden\r\n",
                   "(PLZ 00000–80999, Namen M–M)."},
        ExportCase{"All", {},
                   "\"Albers, Jan\",,Hafenstr. 2,20095,Hamburg\r\n\"Meier, Anna\",,Lindenweg 1,80331,München\r\n"
                   "\"Müller, Hans\",,Hauptstr. 4,01067,Dresden\r\nNewsletter,,,,\r\n"
                   "\"Zeller, Otto\",,Am Bach 3,81999,MÜNCHEN\r\n",
                   "5 addresses exported to"}),
    [](const auto& info) { return std::string(info.param.name); });

// The city is given in capitals and still finds both spellings; the message repeats it as it was
// typed.
TEST_F(ChoiceTool, LabelsSayHowManyOfTheChoiceTheyPrinted)
{
    const ToolRun run = tool({"labels", "LABELS39", "--pdf", "labels.pdf", "--city", "MÜNCHEN"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("saved as PDF; 2 addresses of Ort MÜNCHEN"), std::string::npos) << run.out;
    EXPECT_TRUE(std::filesystem::exists(folder() / "labels.pdf"));
}

TEST_F(ChoiceTool, AChoiceThatHoldsNoAddressPrintsNothing)
{
    // The range is well formed, but the highest postal code in the file is 81999.
    const ToolRun run = tool({"list", "--pdf", "list.pdf", "--plz", "90000-99999"});
    // An empty result has an exit code of its own, 2, apart from the 1 for bad input.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("nothing was printed"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder() / "list.pdf"));
}

// One refused command line, with a piece of the message expected on standard error.
struct BadCase {
    const char* name;
    QStringList arguments;
    const char* saying;
};

void PrintTo(const BadCase& c, std::ostream* out)
{
    *out << c.name;
}

class BadChoice : public ChoiceTool, public ::testing::WithParamInterface<BadCase> {};

// The message is checked besides the exit code, so that a run refused for some other reason does
// not pass.
TEST_P(BadChoice, IsBadInputAndWritesNothing)
{
    const ToolRun run = tool(GetParam().arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(GetParam().saying), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder() / "out.csv"));
}

// The reversed ranges have the right form and are refused for their order; "-", "80000-" and "A-M"
// already fail as ranges. A city of one space counts as none. The last two cases give a choice to
// commands that take none, and the message must name those that do.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadChoice,
    ::testing::Values(BadCase{"ReversedPostalCodes", {"export", "--csv", "out.csv", "--plz", "81999-80000"}, "reversed"},
                      BadCase{"EmptyPostalCodes", {"export", "--csv", "out.csv", "--plz", "-"}, "--plz needs a range"},
                      BadCase{"OneEnd", {"export", "--csv", "out.csv", "--plz", "80000-"}, "--plz needs a range"},
                      BadCase{"ReversedNames", {"export", "--csv", "out.csv", "--names", "N..M"}, "reversed"},
                      BadCase{"NotARange", {"export", "--csv", "out.csv", "--names", "A-M"}, "--names needs a range"},
                      BadCase{"EmptyCity", {"export", "--csv", "out.csv", "--city", " "}, "--city needs"},
                      BadCase{"ForAnotherCommand", {"duplicates", "--plz", "80000-81999"}, "labels, envelopes, list and export only"},
                      BadCase{"CompleteForAnotherCommand", {"import", "in.csv", "--complete"}, "labels, envelopes, list and export only"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
