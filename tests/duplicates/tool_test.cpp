// adressen-tool duplicates, run as a process in the test's folder: the
// groups printed or written as CSV, numbered in name order of their first
// address, the counts said, and its exit codes.

#include "tests/data/address_folder.h"
#include "tests/support/tool_run.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using data_testing::address;
using testing_support::ToolRun;

// Every test here goes the same way: make the address file or leave it out, start the tool with
// tool(), then check its exit code, what it printed and what it left in the folder. The file has
// to be complete before tool() is called, since another process reads it.
class DuplicatesTool : public data_testing::AddressFolder {
protected:
    ToolRun tool(const QStringList& arguments) const
    {
        return testing_support::runTool(ADRESSEN_TOOL, arguments, folder() / "home");
    }

    // Six addresses with two pairs among them. Gerd Groß and Gerd Gross differ by ß and ss in name
    // and street; "Müller, Hans" and "Hans Mueller" differ in word order, umlaut, "Hauptstr." and
    // the Zusatz. Hans Müller at number 7 shares a name but not the house, so he has to stay out,
    // as does Eva Baum.
    static void makeFile()
    {
        // Added out of name order: the groups are numbered in name order.
        data_testing::makeAddressFile({
            address("Müller, Hans", "", "Hauptstr. 5", "80331", "München"),
            address("Baum, Eva", "", "Lindenweg 1", "10115", "Berlin"),
            address("Hans Mueller", "2. Stock", "Hauptstraße 5", "80331", "München"),
            address("Gerd Groß", "", "Weißdornweg 3", "10115", "Berlin"),
            address("Hans Müller", "", "Hauptstraße 7", "80331", "München"),
            address("Gerd Gross", "", "Weissdornweg 3", "10115", "Berlin"),
        });
    }
};

TEST_F(DuplicatesTool, PrintsTheGroupsAndSaysHowManyItFound)
{
    makeFile();
    const ToolRun run = tool({"duplicates"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Gerd was added after both of Hans's entries, yet G comes before H, so his group is number 1.
    // An empty Zusatz drops out of the printed line together with its comma.
    EXPECT_EQ(run.out, "Group 1\n"
                       "  Gerd Groß, Weißdornweg 3, 10115 Berlin\n"
                       "  Gerd Gross, Weissdornweg 3, 10115 Berlin\n"
                       "Group 2\n"
                       "  Hans Mueller, 2. Stock, Hauptstraße 5, 80331 München\n"
                       "  Müller, Hans, Hauptstr. 5, 80331 München\n"
                       "2 groups of probable duplicates with 4 addresses; 6 addresses searched.\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(DuplicatesTool, WritesTheGroupsAsCsvOneRowAnAddressOverAnEarlierFile)
{
    makeFile();
    // The new CSV has to replace these bytes completely, or the comparison of the whole file below
    // fails.
    data_testing::writeBytes(folder() / "groups.csv", "an earlier file");
    const ToolRun run = tool({"duplicates", "--csv", "groups.csv"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "2 groups of probable duplicates with 4 addresses; 6 addresses searched. Written to " +
                           (folder() / "groups.csv").string() + ".\n");
    // The group's number is repeated in each of its rows, and an empty Zusatz keeps its field
    // here, unlike in the printed list. "Müller, Hans" needs no quotes because the separator is a
    // semicolon.
    EXPECT_EQ(data_testing::fileBytes(folder() / "groups.csv"),
              "Gruppe;Name;Zusatz;Strasse;PLZ;Ort\r\n"
              "1;Gerd Groß;;Weißdornweg 3;10115;Berlin\r\n"
              "1;Gerd Gross;;Weissdornweg 3;10115;Berlin\r\n"
              "2;Hans Mueller;2. Stock;Hauptstraße 5;80331;München\r\n"
              "2;Müller, Hans;;Hauptstr. 5;80331;München\r\n");
}

TEST_F(DuplicatesTool, SaysSoWhenThereAreNone)
{
    data_testing::makeAddressFile({address("Baum, Eva", "", "Lindenweg 1", "10115", "Berlin")});
    const ToolRun run = tool({"duplicates", "--csv", "groups.csv"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Finding nothing is a success with exit code 0, and the CSV is still written, with its
    // heading row alone.
    EXPECT_EQ(run.out, "No probable duplicates among 1 address searched. Written to " +
                           (folder() / "groups.csv").string() + ".\n");
    EXPECT_EQ(data_testing::fileBytes(folder() / "groups.csv"), "Gruppe;Name;Zusatz;Strasse;PLZ;Ort\r\n");
}

struct FailureCase {
    // Becomes part of the test's name, so only letters and digits, and different in each case.
    const char* name;
    QStringList arguments;
    bool makeFile;
    int exitCode;
    // A part of the error text; the test looks for it anywhere in what the tool said.
    const char* saying;
};

// GoogleTest finds this by the argument's namespace and shows the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const FailureCase& failure, std::ostream* out)
{
    *out << failure.name;
}

class DuplicatesToolFails : public DuplicatesTool, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DuplicatesToolFails, WithItsExitCodeAndLeavesTheFilesAlone)
{
    const FailureCase& failure = GetParam();
    if (failure.makeFile)
        makeFile();
    // Read before the run, because one case names the address file itself as the CSV to write: a
    // single changed byte shows in the comparison afterwards.
    const std::string before = failure.makeFile ? data_testing::fileBytes(file()) : std::string();
    const ToolRun run = tool(failure.arguments);
    EXPECT_EQ(run.exitCode, failure.exitCode);
    EXPECT_NE(run.err.find(failure.saying), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    if (failure.makeFile)
        EXPECT_EQ(data_testing::fileBytes(file()), before);
    else
        EXPECT_FALSE(std::filesystem::exists(file())) << "no address file is made";
}

// Exit code 1 stands for a request that can't be carried out as given, 2 for an address file that
// isn't there. "." is the folder itself, which can't be written as a file.
INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicatesToolFails,
    ::testing::Values(FailureCase{"AnArgument", {"duplicates", "more"}, true, 1, "duplicates takes no argument"},
                      FailureCase{"NoAddressFile", {"duplicates"}, false, 2, "There is no address file"},
                      FailureCase{"CsvOverTheAddressFile", {"duplicates", "--csv", "ADRESSEN.db"}, true, 1,
                                  "Nothing was written."},
                      FailureCase{"CsvOverAFolder", {"duplicates", "--csv", "."}, true, 1, "Nothing was written."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
