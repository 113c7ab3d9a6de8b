#pragma once
// adressen-tool run as a process in the test's folder, as a script runs it,
// with its settings and documents in the test's folder too.

#include "tests/exchange/exchange_fixture.h"

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace exchange_testing {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// An argument as the shell takes it literally.
std::string quoted(const std::string& argument);

class Tool : public ExchangeTest {
protected:
    void SetUp() override;

    // The shell command that runs the tool (or a copy of it) with these
    // arguments.
    std::string commandLine(const std::vector<std::string>& arguments,
                            const std::filesystem::path& program = ADRESSEN_TOOL);
    ToolRun tool(const std::vector<std::string>& arguments);
    // ... with standard error on a terminal, as when a user types the
    // command: err is all the terminal was sent.
    ToolRun toolOnTerminal(const std::vector<std::string>& arguments);
    // ... where no file may grow past `bytes`, as on a full disk.
    ToolRun toolOnFullDisk(const std::vector<std::string>& arguments, long bytes);
    // ... started and left running: the caller kills it or waits for it.
    pid_t startTool(const std::vector<std::string>& arguments);
    // An address file of `count` numbered addresses ("Name 00001", ...), closed.
    void makeNumberedFile(int count);
};

// The PDF's text with its places, as poppler reads it back.
std::string pdfWords(const std::filesystem::path& pdf);

} // namespace exchange_testing
