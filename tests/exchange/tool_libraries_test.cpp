// What the batch program loads, as the system's loader reports it: the
// server's client library only where a location names a server; a run on
// a file on disk loads neither it nor what it links, nor the print
// system's library where nothing is printed.

#include "tests/exchange/tool_fixture.h"

#include "tests/data/address_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace exchange_testing {
namespace {

namespace fs = std::filesystem;

class ToolLibraries : public Tool {
protected:
    // Runs the tool with the loader's report of every file it loads; that
    // report, all of it.
    std::string loadedBy(const std::vector<std::string>& arguments, ToolRun& run)
    {
        const fs::path reports = folder() / "loader";
        fs::create_directories(reports);
        const std::string command = "LD_DEBUG=files LD_DEBUG_OUTPUT=" + quoted((reports / "files").string()) + " " +
                                    commandLine(arguments) + " >tool.out 2>tool.err";
        const int status = std::system(command.c_str());
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = data_testing::fileBytes(folder() / "tool.out");
        run.err = data_testing::fileBytes(folder() / "tool.err");
        std::string report;
        for (const auto& entry : fs::directory_iterator(reports))
            report += data_testing::fileBytes(entry.path());
        fs::remove_all(reports);
        return report;
    }
};

bool loads(const std::string& report, const std::string& library)
{
    return report.find("file=" + library) != std::string::npos;
}

struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int exitCode;
    bool clientLibrary;
};

TEST_F(ToolLibraries, LoadTheServersClientLibraryOnlyForAServer)
{
#ifndef __GLIBC__
    GTEST_SKIP() << "the loader's report is glibc's";
#endif
    makeNumberedFile(3);
    // Port 1 of the loopback takes no connection: the location is refused
    // at once, after libpq was loaded to try it.
    const std::string server = "postgresql://127.0.0.1:1/adressen?connect_timeout=2";
    const std::vector<Case> cases = {
        {"an export from the file on disk", {"export", "--csv", "all.csv"}, 0, false},
        {"a count of the file's duplicates", {"duplicates", "--csv", "twice.csv"}, 0, false},
        {"an export from a server", {"--file", server, "export", "--csv", "server.csv"}, 2, true},
    };
    for (const Case& c : cases) {
        ToolRun run;
        const std::string report = loadedBy(c.arguments, run);
        ASSERT_TRUE(loads(report, "libQt6Core")) << c.what << ": no report of the loader\n" << report.substr(0, 400);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << '\n' << run.err;
        EXPECT_EQ(loads(report, "libpq"), c.clientLibrary) << c.what;
        // Kerberos and LDAP come only with libpq, so they stay out with it.
        EXPECT_EQ(loads(report, "libldap"), c.clientLibrary) << c.what;
        EXPECT_FALSE(loads(report, "libcups")) << c.what;
    }
}

TEST_F(ToolLibraries, AServerThatRefusesIsNamedAfterTheLibraryLoaded)
{
    ToolRun run;
    loadedBy({"--file", "postgresql://127.0.0.1:1/adressen", "export", "--csv", "server.csv"}, run);
    EXPECT_EQ(run.exitCode, 2);
    // The reason is the server's, not a library that is missing.
    EXPECT_EQ(run.err.find("cannot be loaded"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("127.0.0.1"), std::string::npos) << run.err;
}

} // namespace
} // namespace exchange_testing
