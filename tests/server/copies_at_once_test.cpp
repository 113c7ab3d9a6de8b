// Two copies into one server table at once, through the batch program:
// each decides what the target holds (refused without --replace, counted
// as replaced with it) inside its own transaction, so the one that goes
// second sees what the first committed. The order is forced by another
// workstation that holds the table's write lock until both copies wait
// for it.

#include "tests/server/server_fixture.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace server_test {
namespace {

namespace fs = std::filesystem;

struct CopiesCase {
    const char* name;
    bool replace;
    int before;        // addresses the target holds before the copies
    int secondsExit;   // the exit code of the copy that goes second
    const char* said;  // what it says, before the count of the first's addresses
};

void PrintTo(const CopiesCase& c, std::ostream* out)
{
    *out << c.name;
}

class CopiesAtOnce : public ServerTest, public ::testing::WithParamInterface<CopiesCase> {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        folder_ = temporaryFolder();
        ASSERT_NE(folder_, "");
    }
    void TearDown() override { fs::remove_all(folder_); }

    // An address file on disk of `count` addresses named after it.
    std::string sourceOf(const std::string& name, int count)
    {
        const fs::path csv = folder_ / (name + ".csv");
        std::ofstream out(csv);
        out << "Name;Strasse;PLZ;Ort\n";
        for (int i = 0; i < count; ++i)
            out << name << " " << i << ";Weg " << i << ";53111;Bonn\n";
        out.close();
        const std::string file = (folder_ / (name + ".db")).string();
        QProcess import;
        import.start(ADRESSEN_TOOL, {"--file", QString::fromStdString(file), "import", QString::fromStdString(csv)});
        EXPECT_TRUE(import.waitForFinished(60000) && import.exitCode() == 0) << import.readAllStandardError().toStdString();
        return file;
    }

    void startCopy(QProcess& copy, const std::string& from)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(folder_.string()));
        copy.setProcessEnvironment(environment);
        QStringList arguments{"copy", "--from", QString::fromStdString(from), "--to",
                              QString::fromStdString(server().userUri())};
        if (GetParam().replace)
            arguments.push_back("--replace");
        copy.start(ADRESSEN_TOOL, arguments);
    }

    // Server processes of the test's database waiting for an advisory lock.
    static int waitingForTheLock()
    {
        std::string waiting;
        server().runSql("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted", &waiting);
        return std::atoi(waiting.c_str());
    }

    static long held()
    {
        std::string count;
        EXPECT_TRUE(server().runSql("SELECT count(*) FROM adressen", &count));
        return std::atol(count.c_str());
    }

    fs::path folder_;
};

TEST_P(CopiesAtOnce, TheSecondSeesWhatTheFirstCommitted)
{
    const CopiesCase& c = GetParam();
    const std::string thirty = sourceOf("Thirty", 30);
    const std::string forty = sourceOf("Forty", 40);
    ASSERT_TRUE(connected(server().ownerLocation())->create()) << rt::driverErrorText();
    if (c.before > 0) {
        QProcess fill;
        startCopy(fill, sourceOf("Before", c.before));
        ASSERT_TRUE(fill.waitForFinished(60000) && fill.exitCode() == 0) << fill.readAllStandardError().toStdString();
    }

    // Another workstation's transaction holds the table's write lock until
    // both copies wait for it.
    auto holder = connected(server().userLocation());
    ASSERT_TRUE(holder->open() && holder->begin()) << rt::driverErrorText();
    QProcess first;
    QProcess second;
    startCopy(first, thirty);
    startCopy(second, forty);
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (waitingForTheLock() < 2 && std::chrono::steady_clock::now() < patience &&
           first.state() != QProcess::NotRunning && second.state() != QProcess::NotRunning) {
    }
    ASSERT_EQ(waitingForTheLock(), 2) << first.readAllStandardError().toStdString()
                                      << second.readAllStandardError().toStdString();
    ASSERT_TRUE(holder->rollback()) << rt::driverErrorText();
    ASSERT_TRUE(first.waitForFinished(60000) && second.waitForFinished(60000));

    // Which went second shows in what the table holds at the end: the
    // second's addresses in place of the first's, or the first's alone.
    const long last = held();
    ASSERT_TRUE(last == 30 || last == 40) << last << " addresses";
    const bool fortyFirst = c.replace ? last == 30 : last == 40;
    QProcess& wentFirst = fortyFirst ? second : first;
    QProcess& wentSecond = fortyFirst ? first : second;
    const int firstCount = fortyFirst ? 40 : 30;
    const std::string firstOut = wentFirst.readAllStandardOutput().toStdString();
    const std::string secondSaid =
        wentSecond.readAllStandardOutput().toStdString() + wentSecond.readAllStandardError().toStdString();
    EXPECT_EQ(wentFirst.exitCode(), 0) << firstOut << wentFirst.readAllStandardError().toStdString();
    EXPECT_EQ(wentSecond.exitCode(), c.secondsExit) << secondSaid;
    EXPECT_NE(secondSaid.find(c.said + std::to_string(firstCount) + " addresses"), std::string::npos) << secondSaid;
}

INSTANTIATE_TEST_SUITE_P(
    Copies, CopiesAtOnce,
    ::testing::Values(CopiesCase{"Replacing", true, 20, 0, "in place of "},
                      CopiesCase{"IntoAnEmptyTable", false, 0, 1, "holds "}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace server_test
