// adressen-tool import of files whose columns say little: a file in which
// no street, postal code or city column is recognised is refused, naming
// the headings it did not recognise, unless --columns names the fields;
// the summary names the columns left out and counts postal codes that look
// as if they lost their leading zero.

#include "runtime/files/keyed_file.h"
#include "tests/exchange/exchange_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/wait.h>

namespace exchange_testing {
namespace {

class ToolColumns : public ExchangeTest {
protected:
    // Exit code; standard output and error in out and err.
    int import(const std::string& bytes, const std::string& options = {})
    {
        data_testing::writeBytes(folder() / "in.csv", bytes);
        const std::string command = "HOME='" + (folder() / "home").string() + "' '" + ADRESSEN_TOOL +
                                    "' import in.csv " + options + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        out = data_testing::fileBytes(folder() / "out.txt");
        err = data_testing::fileBytes(folder() / "err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // What the tool left in the file.
    std::vector<data::AdrRecord> inFile()
    {
        rt::openFile(data::ADR, rt::access::SHARED_READ_WRITE);
        auto records = stored();
        rt::closeFile(data::ADR);
        return records;
    }
    std::string out;
    std::string err;
};

TEST_F(ToolColumns, AFileWithNamesOnlyIsRefusedNamingItsHeadingsUnlessColumnsAreGiven)
{
    data_testing::makeAddressFile({});
    const std::string names = "Display Name;Phone;E-Mail\nAnna Arndt;0731 1;a@example.org\n";
    EXPECT_EQ(import(names), 1);
    EXPECT_NE(err.find("no column of the street, the postal code or the city"), std::string::npos) << err;
    EXPECT_NE(err.find("\"Phone\", \"E-Mail\""), std::string::npos) << err;
    EXPECT_NE(err.find("Nothing was imported"), std::string::npos) << err;
    EXPECT_TRUE(inFile().empty());

    EXPECT_EQ(import(names, "--columns name,-,ort --header"), 0) << err;
    EXPECT_EQ(inFile(), (std::vector<data::AdrRecord>{record("Anna Arndt", "", "", "", "a@example.org")}));
}

TEST_F(ToolColumns, TheSummaryNamesTheColumnsLeftOutAndCountsCodesThatLostAZero)
{
    data_testing::makeAddressFile({});
    EXPECT_EQ(import("Name;PLZ;Ort;Telefon\nAnna;1067;Dresden;1\nBert;89073;Ulm;2\nCarl;10115;Berlin;3\n"), 0) << err;
    EXPECT_NE(out.find("3 addresses added"), std::string::npos) << out;
    EXPECT_NE(out.find("1 postal code has four digits"), std::string::npos) << out;
    EXPECT_NE(out.find("columns not imported: \"Telefon\""), std::string::npos) << out;
    EXPECT_EQ(inFile().front(), record("Anna", "", "", "1067", "Dresden")); // stored as it was
}

TEST_F(ToolColumns, TheSummaryCountsTheValuesLeftOutForWantOfRoomByColumn)
{
    data_testing::makeAddressFile({});
    EXPECT_EQ(import("First Name,Last Name,Company,Work Address,Work Address 2,Work City\n"
                     "Bert,Bauer,Nordwind GmbH,Ring 2,Bau B,Bonn\n"
                     "Eva,Ernst,Ernst AG,\"c/o Amt\nWeg 1\",Hof,Kiel\n"),
              0)
        << err;
    EXPECT_NE(out.find("2 addresses added"), std::string::npos) << out;
    EXPECT_NE(out.find("3 values left out for want of room: 2 of \"Work Address 2\", 1 of \"Company\""),
              std::string::npos)
        << out;
}

} // namespace
} // namespace exchange_testing
