// What the batch program says when a copy or a location fails, as the user
// reads it: the true reason of a refused copy, a location that cannot be
// read named as it was given, an unknown parameter by its name; never a
// password, nor "no error" as a reason.

#include "tests/server/server_fixture.h"
#include "tests/support/tool_run.h"

#include <filesystem>
#include <fstream>

namespace server_test {
namespace {

namespace fs = std::filesystem;

struct MessageCase {
    const char* name;
    const char* sql;        // run by the owner on the table made for the case; none: no table
    const char* arguments;  // {server} is the program's role's location, {file} an address file of 3
    int exitCode;
    const char* said;       // a piece of standard error
};

void PrintTo(const MessageCase& c, std::ostream* out)
{
    *out << c.name;
}

// Pieces no message may hold: the reason of no error, a server taken for
// a path, a password.
const char* const NEVER_SAID[] = {"Kein Fehler", "/PostgreSQL", "Geheim42"};

class ToolMessages : public ServerTest, public ::testing::WithParamInterface<MessageCase> {};

QStringList argumentsOf(std::string text, const std::string& location, const std::string& file)
{
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"{server}", location}, {"{file}", file}})
        for (size_t at = text.find(name); at != std::string::npos; at = text.find(name))
            text.replace(at, name.size(), value);
    QStringList arguments;
    for (const QString& argument : QString::fromStdString(text).split('|'))
        arguments.push_back(argument);
    return arguments;
}

TEST_P(ToolMessages, SayWhatWentWrong)
{
    const MessageCase& c = GetParam();
    const fs::path folder = temporaryFolder();
    ASSERT_NE(folder, "");
    const std::string file = (folder / "ADRESSEN.db").string();
    std::ofstream(folder / "addresses.csv") << "Name;Strasse;PLZ;Ort\nMeier;Weg 1;53111;Bonn\n"
                                               "Maier;Weg 2;53111;Bonn\nMayer;Weg 3;53111;Bonn\n";
    ASSERT_EQ(testing_support::runTool(ADRESSEN_TOOL, {"--file", QString::fromStdString(file), "import",
                                                       QString::fromStdString((folder / "addresses.csv").string())},
                                       folder)
                  .exitCode,
              0);
    if (*c.sql) {
        ASSERT_TRUE(connected(server().ownerLocation())->create()) << rt::driverErrorText();
        ASSERT_TRUE(server().runSql(c.sql));
    }
    const testing_support::ToolRun run =
        testing_support::runTool(ADRESSEN_TOOL, argumentsOf(c.arguments, server().userUri(), file), folder);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    for (const char* never : NEVER_SAID)
        EXPECT_EQ(run.err.find(never), std::string::npos) << run.err;
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ToolMessages,
    ::testing::Values(
        // A trigger adds an address of its own to every statement that adds.
        MessageCase{"ACopyThatWouldHoldMoreThanItRead",
                    "CREATE FUNCTION one_more() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                    "INSERT INTO adressen (name, sortkey) VALUES ('Extra', '\\x01'); RETURN NULL; END $$; "
                    "CREATE TRIGGER one_more AFTER INSERT ON adressen FOR EACH STATEMENT "
                    "WHEN (pg_trigger_depth() < 1) EXECUTE FUNCTION one_more()",
                    "copy|--from|{file}|--to|{server}", 2,
                    "would hold 4 addresses, not the 3 read: another program has added or deleted addresses there "
                    "meanwhile. Nothing was copied."},
        MessageCase{"ALocationLibpqCannotRead", "", "--file|postgresql://anna:Geheim42@[::1|export|--csv|x.csv", 2,
                    "The address file postgresql://anna:…@[::1 cannot be opened"},
        MessageCase{"AnUnknownParameterOfAUri", "", "--file|postgresql://localhost/adressen?bogus=1|export|--csv|x.csv",
                    2, "invalid URI query parameter: \"bogus\""},
        MessageCase{"AnUnknownKeyword", "", "--file|host=localhost bogus=Geheim42 password=Geheim42|export|--csv|x.csv",
                    2, "invalid connection option \"bogus\""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace server_test
