// The batch program on a server: --file takes a server's location; the
// table is made once by a role that may (create), and the program's own
// role then imports and exports through it.

#include "tests/server/server_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

namespace server_test {
namespace {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string readWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ToolOnServer : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        folder_ = temporaryFolder();
        ASSERT_NE(folder_, "");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Runs the tool in the test's folder; the arguments are the test's own,
    // with no single quotes in them.
    ToolRun tool(const std::string& location, const std::string& arguments)
    {
        const std::string command = "cd '" + folder_.string() + "' && HOME='" + folder_.string() + "' '" +
                                    ADRESSEN_TOOL + "' --file '" + location + "' " + arguments + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readWhole(folder_ / "out.txt"),
                readWhole(folder_ / "err.txt")};
    }

    std::filesystem::path folder_;
};

TEST_F(ToolOnServer, CreateMakesTheTableOnceAndTheProgramsRoleImportsAndExports)
{
    std::ofstream(folder_ / "addresses.csv") << "Name;Ort\nZander;Bonn\nÄrger;Köln\nMüller;Ulm\n";

    // The program's role may not make the table.
    ToolRun run = tool(server().userLocation(), "import addresses.csv");
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_NE(run.err.find("permission denied"), std::string::npos) << run.err;

    run = tool(server().ownerLocation(), "create");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("is made"), std::string::npos) << run.out;
    run = tool(server().ownerLocation(), "create");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("is there already"), std::string::npos) << run.out;

    run = tool(server().userUri(), "import addresses.csv");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    run = tool(server().userUri(), "export --csv all.csv");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string exported = readWhole(folder_ / "all.csv");
    const size_t arger = exported.find("Ärger");
    const size_t muller = exported.find("Müller");
    const size_t zander = exported.find("Zander");
    ASSERT_NE(zander, std::string::npos) << exported;
    EXPECT_LT(arger, muller) << exported;
    EXPECT_LT(muller, zander) << exported;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "ADRESSEN.db"));
}

} // namespace
} // namespace server_test
