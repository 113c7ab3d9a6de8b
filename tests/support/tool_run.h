#pragma once
// A program run as a process, as a script runs it: in the working folder,
// with the home folder given, waited for; its exit code and what it wrote.

#include <QStringList>

#include <filesystem>
#include <string>

namespace testing_support {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ToolRun runTool(const std::string& program, const QStringList& arguments, const std::filesystem::path& home);

} // namespace testing_support
