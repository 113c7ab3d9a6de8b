// The batch program's outputs on real files and real processes: never over
// the address file or a folder, whole or not at all on a full disk or a
// kill, and every failure's reason on standard error.

#include "tests/exchange/tool_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/places_for_everyone.h"

#include "runtime/files/keyed_file.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

namespace exchange_testing {
namespace {

namespace fs = std::filesystem;

class ToolOutput : public Tool {
protected:
    // The address file is read and written as ever, by either of its names.
    void expectReadAndWritten()
    {
        for (const auto& named : {std::vector<std::string>{}, std::vector<std::string>{"--file", "hard.pdf"}}) {
            if (!named.empty() && !fs::exists(folder() / "hard.pdf"))
                continue;
            std::vector<std::string> exporting{"export", "--csv", "check.csv"};
            exporting.insert(exporting.end(), named.begin(), named.end());
            const ToolRun read = tool(exporting);
            EXPECT_EQ(read.exitCode, 0) << read.err;
            data_testing::writeBytes(folder() / "in.csv", "Name;Ort\nAnna;Bonn\n");
            std::vector<std::string> importing{"import", "in.csv"};
            importing.insert(importing.end(), named.begin(), named.end());
            const ToolRun written = tool(importing);
            EXPECT_EQ(written.exitCode, 0) << written.err;
            fs::remove(folder() / "check.csv");
            fs::remove(folder() / "in.csv");
        }
    }

    // Tests compare this set before and after a run, so that a temporary file left behind under
    // any name shows up. The two files that catch the tool's output are left out because the runs
    // themselves create them.
    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder()))
            if (entry.path().filename() != "tool.out" && entry.path().filename() != "tool.err")
                found.insert(entry.path().filename().string());
        return found;
    }
};

// Every command that writes a file, naming it.
std::vector<std::vector<std::string>> writingTo(const std::string& target)
{
    // The option alone sets the format, so the target may have any name, even one ending in .db.
    return {{"labels", "LABELS39", "--pdf", target},
            {"list", "--pdf", target},
            {"export", "--csv", target},
            {"export", "--vcard", target}};
}

std::string shown(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const auto& argument : arguments)
        text += argument + " ";
    return text;
}

TEST_F(ToolOutput, NeverWritesOverTheAddressFileItsJournalsOrAFolder)
{
    makeNumberedFile(3);
    const std::string before = data_testing::fileBytes(file());
    fs::create_directory(folder() / "sub");
    fs::create_directory(folder() / "empty");
    fs::create_hard_link(file(), folder() / "hard.pdf");
    fs::create_symlink(file(), folder() / "soft.pdf");
    fs::create_symlink(folder(), folder() / "linked");
    fs::copy_file(file(), folder() / "kunden.db");
    const struct {
        std::string target;
        std::string said;
        std::vector<std::string> file; // --file, where it is not the current folder's
    } cases[] = {
        {"ADRESSEN.db", "is the address file", {}},
        {"sub/../ADRESSEN.db", "is the address file", {}},
        {"hard.pdf", "is the address file", {}},
        {"soft.pdf", "is the address file", {}},
        {"ADRESSEN.db-journal", "belongs to the address file", {}},
        {"ADRESSEN.db-wal", "belongs to the address file", {}},
        {"empty", "is a folder", {}},
        {"kunden.db", "is the address file", {"--file", "kunden.db"}},
        {"../" + folder().filename().string() + "/kunden.db", "is the address file", {"--file", "sub/../kunden.db"}},
        // SQLite names its files after the name the file was opened by:
        // those of its other names are its own all the same.
        {"ADRESSEN.db-journal", "belongs to the address file", {"--file", "hard.pdf"}},
        {"ADRESSEN.db-shm", "belongs to the address file", {"--file", "hard.pdf"}},
        {"hard.pdf-journal", "belongs to the address file", {}},
        {"hard.pdf-wal", "belongs to the address file", {}},
        {"linked/ADRESSEN.db-journal", "belongs to the address file", {"--file", "hard.pdf"}},
        {"linked/hard.pdf-journal", "belongs to the address file", {"--file", "linked/ADRESSEN.db"}},
    };
    const auto files = names();
    for (const auto& [target, said, addressFile] : cases) {
        for (auto arguments : writingTo(target)) {
            arguments.insert(arguments.end(), addressFile.begin(), addressFile.end());
            SCOPED_TRACE(shown(arguments));
            const ToolRun run = tool(arguments);
            EXPECT_EQ(run.exitCode, 1) << run.err;
            EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
            EXPECT_EQ(run.out, "");
        }
    }
    EXPECT_EQ(data_testing::fileBytes(file()), before);
    EXPECT_EQ(data_testing::fileBytes(folder() / "kunden.db"), before);
    EXPECT_TRUE(fs::is_empty(folder() / "empty"));
    EXPECT_EQ(names(), files);
    expectReadAndWritten();
}

// Runs a shell command where the test's folder is also reached as
// "mounted", a bind mount, in a mount namespace of its own; its exit code,
// 77 where no mount may be made.
int withBindMount(const fs::path& folder, const std::string& line)
{
    return testing_support::runChild([&] {
        const fs::path mounted = folder / "mounted";
        if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            !fs::create_directory(mounted) || mount(folder.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return 77;
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        return 127;
    });
}

TEST_F(ToolOutput, NeverWritesOverTheAddressFilesJournalsThroughABindMountedFolder)
{
    makeNumberedFile(3);
    const struct {
        std::string target;
        std::vector<std::string> file;
    } cases[] = {
        {"mounted/ADRESSEN.db-journal", {}},
        {"mounted/ADRESSEN.db-wal", {}},
        {"ADRESSEN.db-journal", {"--file", "mounted/ADRESSEN.db"}},
    };
    const auto files = names();
    for (const auto& [target, addressFile] : cases) {
        for (auto arguments : writingTo(target)) {
            arguments.insert(arguments.end(), addressFile.begin(), addressFile.end());
            SCOPED_TRACE(shown(arguments));
            const int code = withBindMount(folder(), commandLine(arguments) + " >tool.out 2>tool.err");
            if (code == 77)
                GTEST_SKIP() << "a bind mount needs root and a mount namespace of its own";
            EXPECT_EQ(code, 1) << data_testing::fileBytes(folder() / "tool.err");
            EXPECT_NE(data_testing::fileBytes(folder() / "tool.err").find("belongs to the address file"), std::string::npos)
                << data_testing::fileBytes(folder() / "tool.err");
            fs::remove(folder() / "mounted");
        }
    }
    EXPECT_EQ(names(), files);
    expectReadAndWritten();
}

// A script's standard output is a pipe, whose /dev/stdout leads nowhere
// on the disk: the output goes straight into it.
TEST_F(ToolOutput, AScriptsStandardOutputTakesTheOutputStraight)
{
    makeNumberedFile(3);
    const std::string begins[] = {"%PDF-", "%PDF-", "Name,", "BEGIN:VCARD"};
    const auto runs = writingTo("/dev/stdout");
    for (size_t run = 0; run < runs.size(); ++run) {
        SCOPED_TRACE(shown(runs[run]));
        const std::string line = "{ " + commandLine(runs[run]) + " 2>tool.err; echo $? >tool.code; } | cat >piped.out";
        ASSERT_EQ(std::system(line.c_str()), 0);
        EXPECT_EQ(data_testing::fileBytes(folder() / "tool.code"), "0\n") << data_testing::fileBytes(folder() / "tool.err");
        const std::string piped = data_testing::fileBytes(folder() / "piped.out");
        EXPECT_TRUE(piped.starts_with(begins[run])) << piped.substr(0, 200);
        EXPECT_NE(piped.find("/dev/stdout"), std::string::npos) << piped.substr(0, 200); // what was done, said after it
    }
}

TEST_F(ToolOutput, EveryFailuresReasonReachesStandardError)
{
    makeNumberedFile(3);
    for (const auto& arguments : writingTo("/nonexistent/out.pdf")) {
        SCOPED_TRACE(shown(arguments));
        const ToolRun run = tool(arguments);
        // A target that cannot be written ends with 2, whereas the refused targets in the test
        // above end with 1.
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find("the folder /nonexistent does not exist"), std::string::npos) << run.err;
    }
}

TEST_F(ToolOutput, AFullDiskEndsTheRunWithItsReasonAndLeavesTheEarlierFile)
{
    // The output has to outgrow the limit of 200 * 1024 = 204800 bytes. In CSV the five fields of
    // a numbered address hold 10 + 12 + 13 + 5 + 9 = 49 bytes; with four separators and a line end
    // that is at least 54, so 6000 rows come to 324000. With 3000 rows, 162000 bytes would still
    // fit.
    makeNumberedFile(6000);
    std::vector<std::vector<std::string>> runs = writingTo("out.file");
    for (const char* layout : {"LABEL412", "LABELSLAND75", "LABEL37B", "LABEL38S", "LABEL410C"})
        runs.push_back({"labels", layout, "--pdf", "out.file"});
    const auto files = names();
    for (const bool earlier : {true, false}) {
        for (const auto& arguments : runs) {
            SCOPED_TRACE(shown(arguments) + (earlier ? "over an earlier file" : "new"));
            if (earlier)
                data_testing::writeBytes(folder() / "out.file", "the earlier output");
            const ToolRun run = toolOnFullDisk(arguments, 200 * 1024);
            EXPECT_EQ(run.exitCode, 2) << run.err;
            // A write past a process's file size limit fails with EFBIG, so the reason is this one
            // and not that of a device without space.
            EXPECT_NE(run.err.find("file too large"), std::string::npos) << run.err;
            EXPECT_EQ(run.out.find("saved as PDF"), std::string::npos) << run.out;
            EXPECT_EQ(run.out.find("exported"), std::string::npos) << run.out;
            if (earlier)
                EXPECT_EQ(data_testing::fileBytes(folder() / "out.file"), "the earlier output");
            else
                EXPECT_FALSE(fs::exists(folder() / "out.file"));
            // Removed after every run, so that the rounds without an earlier file really start
            // without one and the folder's names can be compared.
            fs::remove(folder() / "out.file");
            EXPECT_EQ(names(), files);
        }
    }
}

// Whether the process has a file open for writing in the folder that is
// not the address file: an output on its way.
bool writingIn(pid_t process, const fs::path& folder, const fs::path& addresses)
{
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(process) + "/fd", error)) {
        const fs::path to = fs::read_symlink(fd.path(), error);
        if (!error && to.string().starts_with(folder.string() + "/") && to != addresses &&
            to.filename() != "tool.out" && to.filename() != "tool.err")
            return true;
    }
    return false;
}

// Waits until the process writes an output in the folder (true) or has
// ended (false, its exit code in `ended`).
bool caughtWriting(pid_t process, const fs::path& folder, const fs::path& addresses, int& ended)
{
    for (;;) {
        if (writingIn(process, folder, addresses))
            return true;
        int status = 0;
        if (waitpid(process, &status, WNOHANG) == process) {
            ended = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return false;
        }
    }
}

TEST_F(ToolOutput, AKilledRunLeavesTheEarlierFileAndNothingUnderTheName)
{
    makeNumberedFile(20000);
    const auto files = names();
    for (const char* target : {"earlier.out", "new.out"}) {
        for (const auto& arguments : writingTo(target)) {
            SCOPED_TRACE(shown(arguments));
            // A run that a busy machine lets finish before it is seen at
            // work is started again; it must have finished whole.
            pid_t child = -1;
            bool caught = false;
            for (int attempt = 0; attempt < 50 && !caught; ++attempt) {
                fs::remove(folder() / "new.out");
                data_testing::writeBytes(folder() / "earlier.out", "the earlier output");
                child = startTool(arguments);
                ASSERT_GT(child, 0);
                int ended = -1;
                caught = caughtWriting(child, folder(), file(), ended);
                if (!caught) {
                    ASSERT_EQ(ended, 0) << data_testing::fileBytes(folder() / "tool.err");
                }
            }
            ASSERT_TRUE(caught) << "every run ended before it was seen writing";
            kill(child, SIGKILL);
            EXPECT_EQ(testing_support::waitForChild(child), -1);
            EXPECT_EQ(data_testing::fileBytes(folder() / "earlier.out"), "the earlier output");
            EXPECT_FALSE(fs::exists(folder() / "new.out"));
            auto expected = files;
            expected.insert("earlier.out");
            EXPECT_EQ(names(), expected);
        }
    }
}

// Whether the tool runs as a user whom file permissions hold for: as
// root, for whom they do not, it runs as nobody.
bool runsAsNobody()
{
    return geteuid() == 0;
}

// Runs a shell command as that user; its exit code.
int asUser(const std::string& line)
{
    return testing_support::runChild([&line] {
        if (runsAsNobody()) {
            const passwd* nobody = getpwnam("nobody");
            if (!nobody || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
                return 125;
        }
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        return 127;
    });
}

TEST_F(ToolOutput, CommandsThatOnlyReadTakeAnAddressFileThatCannotBeWritten)
{
    makeNumberedFile(3);
    fs::permissions(file(), fs::perms(0444));
    // As root the permissions would not hold: the tool runs as nobody, who
    // may make its outputs in the test's folder, from a copy of it there,
    // since the build tree may lie below a folder that bars nobody.
    fs::permissions(folder(), fs::perms::all);
    const fs::path program = runsAsNobody() ? testing_support::copyRunnableByEveryone(ADRESSEN_TOOL, folder())
                                            : fs::path(ADRESSEN_TOOL);
    for (const auto& arguments : writingTo("out.file")) {
        SCOPED_TRACE(shown(arguments));
        const int code = asUser(commandLine(arguments, program) + " >tool.out 2>tool.err");
        EXPECT_EQ(code, 0) << data_testing::fileBytes(folder() / "tool.err");
        EXPECT_TRUE(fs::exists(folder() / "out.file"));
        fs::remove(folder() / "out.file");
    }
    // Import writes, and says why it cannot.
    data_testing::writeBytes(folder() / "in.csv", "Name;Ort\nAnna;Bonn\n");
    EXPECT_EQ(asUser(commandLine({"import", "in.csv"}, program) + " >tool.out 2>tool.err"), 2);
    EXPECT_NE(data_testing::fileBytes(folder() / "tool.err").find("cannot be written"), std::string::npos);
}

} // namespace
} // namespace exchange_testing
