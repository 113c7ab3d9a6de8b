/*
 * Runs the tool as a separate process through the shell and collects its exit code and output. The
 * ways to run it share one quoted command line and differ in how the shell is started and where
 * standard error goes. Output is redirected to relative names and read back from the test's
 * folder, so that folder must be the working directory. Runs reuse the same output files, so a
 * later run overwrites an earlier one's.
 */
#include "tests/exchange/tool_fixture.h"

#include "tests/data/address_folder.h"
#include "tests/support/child_process.h"

#include "runtime/files/keyed_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>

extern char** environ;

namespace exchange_testing {

// A single quote cannot be escaped inside single quotes, so it closes them, adds an escaped quote
// and reopens them: it's becomes 'it'\''s'. An empty argument becomes '' and is not lost.
std::string quoted(const std::string& argument)
{
    std::string q = "'";
    for (const char c : argument)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

void Tool::SetUp()
{
    ExchangeTest::SetUp();
    setenv("HOME", (folder() / "home").c_str(), 1);
    // Child processes inherit the environment, and by the XDG convention this variable would take
    // precedence over the configuration folder under HOME.
    unsetenv("XDG_CONFIG_HOME");
    placeLocationFor(folder() / "home");
    placeLocationFor(folder() / "tool-home");
}

std::string Tool::commandLine(const std::vector<std::string>& arguments, const std::filesystem::path& program)
{
    // Its settings and documents stay in the test's folder, apart from
    // those of the runs inside the test.
    std::string command = "HOME=" + quoted((folder() / "tool-home").string()) + " " + quoted(program.string());
    for (const auto& argument : arguments)
        command += " " + quoted(argument);
    return command;
}

ToolRun Tool::tool(const std::vector<std::string>& arguments)
{
    const std::string command = commandLine(arguments) + " >tool.out 2>tool.err";
    const int status = std::system(command.c_str());
    ToolRun run;
    // An exit code exists only if the shell ended normally; otherwise -1 is reported.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = data_testing::fileBytes(folder() / "tool.out");
    run.err = data_testing::fileBytes(folder() / "tool.err");
    return run;
}

ToolRun Tool::toolOnTerminal(const std::vector<std::string>& arguments)
{
    ToolRun run;
    int terminal = -1;
    int side = -1;
    if (openpty(&terminal, &side, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
        return run;
    }
    // Raw, so that the bytes read are the bytes written.
    termios mode{};
    tcgetattr(side, &mode);
    // Without raw mode the terminal would turn each \n into \r\n.
    cfmakeraw(&mode);
    tcsetattr(side, TCSANOW, &mode);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, side, 2);
    posix_spawn_file_actions_addclose(&actions, side);
    posix_spawn_file_actions_addclose(&actions, terminal);
    const std::string command = commandLine(arguments) + " >tool.out";
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy must be closed before reading: while it is open the terminal still has a
    // writer, and the loop below would not end when the tool does.
    close(side);
    if (spawned == 0) {
        // Read while it runs, so that it never waits for a full terminal;
        // once it has ended, the read fails.
        char buffer[4096];
        for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) != 0;) {
            if (n > 0)
                run.err.append(buffer, static_cast<size_t>(n));
            else if (errno != EINTR)
                break;
        }
        int status = 0;
        waitpid(child, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = data_testing::fileBytes(folder() / "tool.out");
    } else {
        ADD_FAILURE() << "the tool was not started: " << std::strerror(spawned);
    }
    close(terminal);
    return run;
}

ToolRun Tool::toolOnFullDisk(const std::vector<std::string>& arguments, long bytes)
{
    const std::string command = commandLine(arguments) + " >tool.out 2>tool.err";
    ToolRun run;
    // The limit holds for the shell's redirections as well; they stay small.
    run.exitCode = testing_support::runWithFileLimit(bytes, [&command] {
        // Reached beyond this call only if the shell could not be started; 127 is the shell's own
        // code for a command not found.
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        return 127;
    });
    run.out = data_testing::fileBytes(folder() / "tool.out");
    run.err = data_testing::fileBytes(folder() / "tool.err");
    return run;
}

void Tool::makeNumberedFile(int count)
{
    openFileWith({});
    std::vector<exchange::Address> addresses;
    for (int n = 1; n <= count; ++n) {
        // Adding 100000 and dropping the first digit pads with zeros: 7 gives 100007, then 00007.
        // This keeps name order equal to number order, for counts up to 99999.
        const std::string s = std::to_string(100000 + n).substr(1);
        addresses.push_back({"Name " + s, "Zusatz " + s, "Strasse " + s, s, "Ort " + s});
    }
    ASSERT_EQ(exchange::importAddresses(addresses).added, count);
    rt::closeFile(data::ADR);
}

pid_t Tool::startTool(const std::vector<std::string>& arguments)
{
    // At the lowest priority, so that a watcher sees it at work on a busy machine.
    const std::string command = "exec nice -n 19 env " + commandLine(arguments) + " >tool.out 2>tool.err";
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t child = -1;
    // Callers must check for -1 before using the id, since kill with -1 addresses every process it
    // may signal.
    if (posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return -1;
    return child;
}

std::string pdfWords(const std::filesystem::path& pdf)
{
    const std::filesystem::path html = pdf.string() + ".html";
    const std::string command = "pdftotext -bbox " + quoted(pdf.string()) + " " + quoted(html.string());
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::string words;
    // The document's title and dates are not page data.
    const std::regex meta("<title>|<meta ");
    std::istringstream in(data_testing::fileBytes(html));
    // Dropping these lines lets two PDFs that differ only in title or date compare equal.
    for (std::string line; std::getline(in, line);)
        if (!std::regex_search(line, meta))
            words += line + "\n";
    return words;
}

} // namespace exchange_testing
