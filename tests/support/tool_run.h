#pragma once
// A program run as a process, as a script runs it: in the working folder,
// with the home folder given, waited for; its exit code and what it wrote.

#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Further variables of the environment, such as a data folder of the
// test's own, go with the home folder.
using Environment = std::vector<std::pair<QString, QString>>;
ToolRun runTool(const std::string& program, const QStringList& arguments, const std::filesystem::path& home,
                const Environment& more = {});

} // namespace testing_support
