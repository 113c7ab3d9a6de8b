// A password written into a location, although it belongs in libpq's own
// files, is never shown: not in the name of the file that messages give,
// nor in libpq's reasons, nor in what the batch program writes, also where
// the password holds a '/' or '@' that libpq reads as a piece of the host,
// port or database.

#include "tests/files/file_fixture.h"
#include "tests/server/server_fixture.h"
#include "tests/support/tool_run.h"

#include <filesystem>
#include <fstream>

namespace server_test {
namespace {

// Each location's password is made of these two pieces, so that a part of
// it is caught as well as the whole.
constexpr const char* FIRST_PIECE = "Geh";
constexpr const char* SECOND_PIECE = "eim42";

std::string showsPassword(const std::string& text)
{
    if (text.find(FIRST_PIECE) != std::string::npos || text.find(SECOND_PIECE) != std::string::npos)
        return text;
    return "";
}

class Passwords : public ServerTest {};

struct Shown {
    std::string location;
    std::string shown;
};

TEST_F(Passwords, AreNeverInTheNameOfTheFile)
{
    const std::vector<Shown> cases = {
        {"postgresql://anna:Geheim42@db.example:5433/adressen?sslmode=verify-full",
         "postgresql://db.example:5433/adressen"},
        {"postgresql://anna:Geh%2Feim42@db.example/adressen", "postgresql://db.example/adressen"},
        {"postgresql://db.example/adressen?user=anna&password=Geheim42", "postgresql://db.example/adressen"},
        {"host=db.example dbname=adressen user=anna password='Geh eim42'", "postgresql://db.example/adressen"},
        {"service=adressen password=Geheim42", "service=adressen"},
        // libpq reads "anna" as the host, "Geh" as the port and the rest
        // as the database; then "eim42@db.example" as the host.
        {"postgresql://anna:Geh/eim42@db.example/adressen", "postgresql://anna:…/…"},
        {"postgresql://anna:Geh@eim42@db.example:5433/adressen", "postgresql://…:5433/adressen"},
        // An '@' among the parameters is no password's end.
        {"postgresql://db.example:5433/adressen?user=anna@EXAMPLE.COM", "postgresql://db.example:5433/adressen"},
    };
    for (const Shown& c : cases) {
        files_test::AddressFile file;
        rt::setDiskPath(file, c.location);
        EXPECT_EQ(rt::fileName(file), c.shown) << c.location;
        EXPECT_EQ(showsPassword(rt::fileName(file)), "") << c.location;
    }
}

TEST_F(Passwords, AreNeverInTheReasonWhyNoConnectionWasMade)
{
    const std::string port = std::to_string(server().port());
    const std::vector<std::string> locations = {
        "postgresql://adressen_user:Geh/eim42@127.0.0.1:" + port + "/adressen",
        "postgresql://adressen_user:Geh@eim42@127.0.0.1:" + port + "/adressen",
        "postgresql://adressen_user:Geh:eim42@127.0.0.1:" + port + "/nowhere",
        "host=127.0.0.1 port=" + port + " dbname=nowhere user=adressen_user password='Geh eim42'",
    };
    for (const std::string& location : locations) {
        rt::files::server::ServerTable table(addressLayout());
        EXPECT_FALSE(table.connect(location)) << location;
        EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR) << location;
        EXPECT_NE(rt::driverErrorText(), "") << location;
        EXPECT_EQ(showsPassword(rt::driverErrorText()), "") << location;
    }
}

// The batch program names the file in what it did and in every failure,
// and gives libpq's reason: with the password in its location, made by a
// workstation, read, copied both ways, and not reached.
TEST_F(Passwords, AreNeverInWhatTheBatchProgramWrites)
{
    const std::filesystem::path folder = temporaryFolder();
    ASSERT_NE(folder, "");
    const std::string port = std::to_string(server().port());
    const std::string reached = "postgresql://adressen_admin:Geheim42@127.0.0.1:" + port + "/adressen";
    const std::string user = "host=127.0.0.1 port=" + port + " dbname=adressen user=adressen_user password=Geheim42";
    const std::string notReached = "postgresql://adressen_user:Geh/eim42@127.0.0.1:" + port + "/adressen";
    const std::string wrongDatabase = "postgresql://adressen_user:Geheim42@127.0.0.1:" + port + "/nowhere";
    const std::string onDisk = (folder / "ADRESSEN.db").string();
    std::ofstream(folder / "addresses.csv") << "Name;Ort\nMeier;Bonn\n";

    struct Run {
        QStringList arguments;
        int exitCode;
    };
    const std::vector<Run> runs = {
        {{"--file", QString::fromStdString(reached), "create"}, 0},
        {{"--file", QString::fromStdString(reached), "create"}, 0},
        {{"--file", QString::fromStdString(onDisk), "import", QString::fromStdString((folder / "addresses.csv").string())},
         0},
        {{"copy", "--from", QString::fromStdString(onDisk), "--to", QString::fromStdString(user)}, 0},
        {{"copy", "--from", QString::fromStdString(onDisk), "--to", QString::fromStdString(user)}, 1},
        {{"copy", "--from", QString::fromStdString(user), "--to", QString::fromStdString((folder / "back.db").string())},
         0},
        {{"--file", QString::fromStdString(user), "export", "--csv", QString::fromStdString((folder / "all.csv").string())},
         0},
        {{"--file", QString::fromStdString(notReached), "create"}, 2},
        {{"--file", QString::fromStdString(notReached), "export", "--csv", QString::fromStdString((folder / "x.csv").string())},
         2},
        {{"copy", "--from", QString::fromStdString(onDisk), "--to", QString::fromStdString(notReached)}, 2},
        {{"copy", "--from", QString::fromStdString(wrongDatabase), "--to", QString::fromStdString(onDisk)}, 2},
    };
    for (const Run& run : runs) {
        const testing_support::ToolRun done = testing_support::runTool(
            ADRESSEN_TOOL, run.arguments, folder, {{"XDG_CONFIG_HOME", QString::fromStdString((folder / "config").string())}});
        const std::string what = run.arguments.join(' ').toStdString();
        EXPECT_EQ(done.exitCode, run.exitCode) << what << "\n" << done.out << done.err;
        EXPECT_NE(done.out + done.err, "") << what;
        EXPECT_EQ(showsPassword(done.out), "") << what;
        EXPECT_EQ(showsPassword(done.err), "") << what;
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace server_test
