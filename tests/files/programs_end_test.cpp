// Programs of ours that use the keyed files run to their end, again and
// again, and end cleanly: what is left for the end of the program (an open
// file, the runtime's own state) goes down in an order that holds. A wrong
// order shows only now and then, hence the repetitions.

#include "file_fixture.h"

#include <QProcess>
#include <QStringList>

#include <cctype>

namespace files_test {
namespace {

constexpr int REPETITIONS = 20;
constexpr int PATIENCE = 60000; // milliseconds; fails rather than hangs

struct ProgramCase {
    const char* what;
    std::string (*program)(); // empty: not built here
    std::vector<std::string> arguments; // "{folder}" stands for the test's folder
};

void PrintTo(const ProgramCase& c, std::ostream* out)
{
    *out << c.what;
}

std::string workstation()
{
    return workstationProgram().string();
}

std::string filesBenchmark()
{
#ifdef FILES_BENCH_PROGRAM
    return FILES_BENCH_PROGRAM;
#else
    return {};
#endif
}

class ProgramsEnd : public FileTest, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(ProgramsEnd, Cleanly)
{
    const std::string program = GetParam().program();
    if (program.empty())
        GTEST_SKIP() << GetParam().what << " is not built in this configuration";
    QStringList arguments;
    for (const std::string& argument : GetParam().arguments)
        arguments << QString::fromStdString(argument == "{folder}" ? folder().string() : argument);

    for (int run = 1; run <= REPETITIONS; ++run) {
        QProcess process;
        process.start(QString::fromStdString(program), arguments);
        ASSERT_TRUE(process.waitForFinished(PATIENCE)) << "run " << run << " did not end";
        const std::string errors = process.readAllStandardError().toStdString();
        ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << "run " << run << " crashed\n" << errors;
        ASSERT_EQ(process.exitCode(), 0) << "run " << run << "\n" << errors;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramsEnd,
    ::testing::Values(
        ProgramCase{"the keyed-file benchmark",
                    filesBenchmark,
                    {"--benchmark_filter=^readNext/1000$", "--benchmark_min_time=0.01"}},
        ProgramCase{"a workstation adding an address", workstation, {"{folder}", "add", "Meier", "", "", "", "Ulm"}}),
    [](const auto& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

} // namespace
} // namespace files_test
