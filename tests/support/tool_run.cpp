/*
 * Starts a program as a child process and collects its exit code and both output streams.
 */
#include "tests/support/tool_run.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace testing_support {

ToolRun runTool(const std::string& program, const QStringList& arguments, const std::filesystem::path& home,
                const Environment& more)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(home.string()));
    // Inserted after HOME, so an entry of the same name replaces it.
    for (const auto& [name, value] : more)
        environment.insert(name, value);
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(program), arguments);
    // A run over 60 seconds marks the test as failed, but the function still returns a result.
    EXPECT_TRUE(process.waitForFinished(60000)) << program;
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

} // namespace testing_support
