// One instance per user session: a later start, a separate process, asks
// the first instance to come forward and ends; an instance that ended or
// crashed leaves the key free; starts at the same moment agree on one
// first instance.

#include "runtime/startup/application.h"
#include "runtime/startup/single_instance.h"
#include "runtime/windows/window.h"
#include "runtime/windows/window_impl.h"
#include "tests/support/gui.h"
#include "tests/support/test_frame.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testing_support::waitUntil;

// Every test has a key of its own, so tests may run side by side.
std::string uniqueKey()
{
    return "test-" + QUuid::createUuid().toString(QUuid::Id128).left(16).toStdString();
}

QString probePath()
{
    return QCoreApplication::applicationDirPath() + "/instance_probe";
}

struct ProbeResult {
    int exitCode = -1;
    bool crashed = false;
    QStringList lines;
};

std::unique_ptr<QProcess> startProbe(const std::string& key, const QStringList& more = {})
{
    auto probe = std::make_unique<QProcess>();
    probe->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe->start(probePath(), QStringList{QString::fromStdString(key)} + more);
    return probe;
}

// Waits while the event loop runs, so that this process, when it is the
// first instance, answers the probe meanwhile.
ProbeResult finish(QProcess& probe)
{
    ProbeResult result;
    if (!waitUntil([&] { return probe.state() == QProcess::NotRunning; }, 30000)) {
        probe.kill();
        probe.waitForFinished();
        ADD_FAILURE() << "the probe did not end";
        return result;
    }
    result.exitCode = probe.exitCode();
    result.crashed = probe.exitStatus() == QProcess::CrashExit;
    result.lines = QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return result;
}

ProbeResult runProbe(const std::string& key, const QStringList& more = {})
{
    return finish(*startProbe(key, more));
}

// The socket files in the user's runtime folder whose name starts with the key.
std::vector<std::filesystem::path> socketsOf(const std::string& key)
{
    std::vector<std::filesystem::path> found;
    const std::filesystem::path folder =
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(key) && entry.is_socket())
            found.push_back(entry.path());
    return found;
}

const rt::WindowDefinition FRAME = testing_support::frameDefinition();

// The frame waits behind another active window, minimised or not.
class FrameForward : public testing::TestWithParam<bool> {};

TEST_P(FrameForward, LaterStartEndsAndBringsTheFrameForward)
{
    const bool minimised = GetParam();
    const std::string key = uniqueKey();
    rt::SingleInstance instance(key);
    ASSERT_TRUE(instance.claim());
    instance.onActivationRequest(rt::bringFrameForward);

    rt::Window frame(FRAME);
    frame.open();
    QWidget* top = frame.impl().top;
    QWidget other;
    other.setWindowTitle("Other");
    other.resize(100, 80);
    other.show();
    other.activateWindow();
    if (minimised)
        top->showMinimized();
    ASSERT_TRUE(waitUntil([&] { return other.isActiveWindow() && top->isMinimized() == minimised; }));
    ASSERT_FALSE(top->isActiveWindow());

    const ProbeResult later = runProbe(key);
    EXPECT_FALSE(later.crashed);
    EXPECT_EQ(later.exitCode, 0);
    EXPECT_EQ(later.lines, QStringList{"second"});

    EXPECT_TRUE(waitUntil([&] { return !top->isMinimized() && top->isActiveWindow(); }));
    EXPECT_FALSE(top->windowState() & Qt::WindowMinimized);
    EXPECT_EQ(QApplication::activeWindow(), top);
    EXPECT_FALSE(other.isActiveWindow());
}

INSTANTIATE_TEST_SUITE_P(SingleInstance, FrameForward, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Minimised" : "Behind"; });

TEST(SingleInstance, EveryLaterStartAsksOnce)
{
    const std::string key = uniqueKey();
    rt::SingleInstance instance(key);
    ASSERT_TRUE(instance.claim());
    int requests = 0;
    instance.onActivationRequest([&] { ++requests; });

    for (int start = 1; start <= 3; ++start) {
        const ProbeResult later = runProbe(key);
        EXPECT_EQ(later.exitCode, 0);
        EXPECT_EQ(later.lines, QStringList{"second"});
        EXPECT_TRUE(waitUntil([&] { return requests >= start; })) << "start " << start;
        EXPECT_EQ(requests, start);
    }
    // One more start, in this process: once its request is seen, a second
    // one of the starts before it would have been seen too.
    rt::SingleInstance last(key);
    EXPECT_FALSE(last.claim());
    EXPECT_TRUE(waitUntil([&] { return requests >= 4; }));
    EXPECT_EQ(requests, 4);
}

TEST(SingleInstance, InstanceInTheSameProcessCountsAsLater)
{
    const std::string key = uniqueKey();
    rt::SingleInstance first(key);
    ASSERT_TRUE(first.claim());
    int requests = 0;
    first.onActivationRequest([&] { ++requests; });

    rt::SingleInstance later(key);
    EXPECT_FALSE(later.claim());
    EXPECT_TRUE(waitUntil([&] { return requests == 1; }));
}

TEST(SingleInstance, OtherKeysAreOtherPrograms)
{
    const std::string instanceKey = uniqueKey();
    rt::SingleInstance instance(instanceKey);
    ASSERT_TRUE(instance.claim());
    int requests = 0;
    instance.onActivationRequest([&] { ++requests; });

    const ProbeResult other = runProbe(uniqueKey());
    EXPECT_EQ(other.exitCode, 0);
    EXPECT_EQ(other.lines, QStringList{"first"});
    // A start of this program after it: once its request is seen, one of
    // the other program would have been seen too.
    rt::SingleInstance later(instanceKey);
    EXPECT_FALSE(later.claim());
    EXPECT_TRUE(waitUntil([&] { return requests >= 1; }));
    EXPECT_EQ(requests, 1);
}

TEST(SingleInstance, SocketIsForTheUserOnly)
{
    const std::string key = uniqueKey();
    rt::SingleInstance instance(key);
    ASSERT_TRUE(instance.claim());

    const auto sockets = socketsOf(key);
    ASSERT_EQ(sockets.size(), 1u);
    using std::filesystem::perms;
    const perms others = perms::group_all | perms::others_all;
    EXPECT_EQ(std::filesystem::status(sockets.front()).permissions() & others, perms::none);
}

// A first instance that ended, in order or by a crash that left its socket
// behind, does not keep the next start from becoming the first.
struct Ending {
    const char* name;
    QStringList arguments;
    int exitCode;
    bool leavesSocket;
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

class AfterTheFirstEnded : public testing::TestWithParam<Ending> {};

TEST_P(AfterTheFirstEnded, NextStartBecomesTheFirst)
{
    const Ending& ending = GetParam();
    const std::string key = uniqueKey();
    const ProbeResult gone = runProbe(key, ending.arguments);
    ASSERT_FALSE(gone.crashed);
    ASSERT_EQ(gone.exitCode, ending.exitCode);
    ASSERT_EQ(gone.lines, QStringList{"first"});
    ASSERT_EQ(socketsOf(key).size(), ending.leavesSocket ? 1u : 0u);

    rt::SingleInstance instance(key);
    ASSERT_TRUE(instance.claim());
    int requests = 0;
    instance.onActivationRequest([&] { ++requests; });

    const ProbeResult later = runProbe(key);
    EXPECT_EQ(later.exitCode, 0);
    EXPECT_EQ(later.lines, QStringList{"second"});
    EXPECT_TRUE(waitUntil([&] { return requests == 1; }));
}

INSTANTIATE_TEST_SUITE_P(SingleInstance, AfterTheFirstEnded,
                         testing::Values(Ending{"InOrder", {}, 0, false},
                                         Ending{"Crashed", {"crash"}, 3, true}),
                         [](const auto& info) { return info.param.name; });

// Starts at the same moment with nobody first: exactly one becomes the
// first, and it stays until every other start has asked it to come
// forward, so none of them can find the key free after it ended.
TEST(SingleInstance, SimultaneousStartsAgreeOnOneFirst)
{
    constexpr int starts = 8;
    for (int round = 0; round < 3; ++round) {
        const std::string key = uniqueKey();
        std::vector<std::unique_ptr<QProcess>> probes;
        for (int i = 0; i < starts; ++i)
            probes.push_back(startProbe(key, {QString::number(starts - 1), "20000"}));

        int firsts = 0;
        int seconds = 0;
        for (auto& probe : probes) {
            const ProbeResult result = finish(*probe);
            EXPECT_EQ(result.exitCode, 0);
            if (result.lines.value(0) == "first") {
                ++firsts;
                EXPECT_EQ(result.lines.count("request"), starts - 1);
            } else {
                ++seconds;
                EXPECT_EQ(result.lines, QStringList{"second"});
            }
        }
        EXPECT_EQ(firsts, 1) << "round " << round;
        EXPECT_EQ(seconds, starts - 1) << "round " << round;
    }
}

} // namespace
