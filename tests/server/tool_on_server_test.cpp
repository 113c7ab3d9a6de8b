// The batch program on a server: --file takes a server's location; the
// table is made once by a role that may (create), and the program's own
// role then imports and exports through it.

#include "tests/server/server_fixture.h"

#include <algorithm>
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

    // Runs the tool in the test's folder on the file at `location`; the
    // arguments are the test's own, with no single quotes in them.
    ToolRun tool(const std::string& location, const std::string& arguments)
    {
        return toolWith("--file '" + location + "' " + arguments);
    }

    ToolRun toolWith(const std::string& arguments)
    {
        const std::string command = "cd '" + folder_.string() + "' && HOME='" + folder_.string() + "' '" +
                                    ADRESSEN_TOOL + "' " + arguments + " >out.txt 2>err.txt";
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

TEST_F(ToolOnServer, CopyMovesAnOfficeToTheServerAndBackInOneTransaction)
{
    std::ofstream(folder_ / "addresses.csv") << "Name;Ort\nZander;Bonn\nÄrger;Köln\nMüller;Ulm\nMüller;Bonn\n";
    ASSERT_EQ(tool("ADRESSEN.db", "import addresses.csv").exitCode, 0);

    // No table, and the program's role may not make it: nothing is copied.
    ToolRun run = toolWith("copy --from ADRESSEN.db --to '" + server().userUri() + "'");
    EXPECT_EQ(run.exitCode, 2) << run.err;

    ASSERT_EQ(tool(server().ownerLocation(), "create").exitCode, 0);
    run = toolWith("copy --from ADRESSEN.db --to '" + server().userUri() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("4 addresses copied"), std::string::npos) << run.out;

    // A target that holds addresses is refused unless told to replace them.
    run = toolWith("copy --from ADRESSEN.db --to '" + server().userUri() + "'");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("--replace"), std::string::npos) << run.err;
    run = toolWith("copy --replace --from ADRESSEN.db --to '" + server().userUri() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string count;
    ASSERT_TRUE(server().runSql("SELECT count(*) FROM adressen", &count));
    EXPECT_EQ(count, "4\n");

    run = toolWith("copy --from '" + server().userUri() + "' --to back.db");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(tool("ADRESSEN.db", "export --csv first.csv").exitCode, 0);
    ASSERT_EQ(tool("back.db", "export --csv back.csv").exitCode, 0);
    EXPECT_EQ(readWhole(folder_ / "back.csv"), readWhole(folder_ / "first.csv"));
    EXPECT_NE(readWhole(folder_ / "back.csv").find("Müller"), std::string::npos);

    run = toolWith("copy --from back.db --to back.db");
    EXPECT_EQ(run.exitCode, 1) << run.err;
}

// More addresses than a batch of the copy, names shared across the
// batches' ends: every one arrives once, in the same order both ways, and
// a copy with --replace leaves the copy's addresses only.
TEST_F(ToolOnServer, CopyOfMoreAddressesThanABatchGivesEachOnceInTheSameOrder)
{
    {
        std::ofstream csv(folder_ / "addresses.csv");
        csv << "Name;Ort\n";
        for (int i = 0; i < 2500; ++i)
            csv << "Name " << i % 700 << ";Ort " << i << "\n";
    }
    ASSERT_EQ(tool("ADRESSEN.db", "import addresses.csv").exitCode, 0);
    ASSERT_EQ(tool(server().ownerLocation(), "create").exitCode, 0);
    ToolRun run = toolWith("copy --from ADRESSEN.db --to '" + server().userUri() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("2500 addresses copied"), std::string::npos) << run.out;
    run = toolWith("copy --replace --from ADRESSEN.db --to '" + server().userUri() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("in place of 2500 addresses"), std::string::npos) << run.out;
    std::string count;
    ASSERT_TRUE(server().runSql("SELECT count(*), count(DISTINCT ort) FROM adressen", &count));
    EXPECT_EQ(count, "2500|2500\n");

    run = toolWith("copy --from '" + server().userUri() + "' --to back.db");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(tool("ADRESSEN.db", "export --csv first.csv").exitCode, 0);
    ASSERT_EQ(tool("back.db", "export --csv back.csv").exitCode, 0);
    ASSERT_EQ(tool(server().userUri(), "export --csv server.csv").exitCode, 0);
    const std::string first = readWhole(folder_ / "first.csv");
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 2500);
    EXPECT_EQ(readWhole(folder_ / "server.csv"), first);
    EXPECT_EQ(readWhole(folder_ / "back.csv"), first);
}

} // namespace
} // namespace server_test
