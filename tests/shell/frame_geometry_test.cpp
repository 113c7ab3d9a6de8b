// The frame opens where and as large as it was when the program last
// ended, maximised if it was; the first time never smaller than its defined
// size, which stays its least. What is kept lives in the user's
// configuration folder (here the test's own).

#include "runtime/windows/window_impl.h"
#include "tests/shell/shell_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using testing_support::visibleWindow;
using testing_support::waitUntil;

struct Change {
    const char* name;
    std::function<void(QMainWindow&)> byTheUser;
    bool maximised;
};

class FrameGeometry : public ShellTest, public ::testing::WithParamInterface<Change> {
protected:
    void exitProgram()
    {
        choose("?EXIT");
        ASSERT_TRUE(waitUntil([] { return visibleWindow("MAIN$APPFRAME") == nullptr; }));
        rt::scheduler::endProgram();
    }
};

TEST_P(FrameGeometry, TheNextRunOpensTheFrameAsTheLastOneLeftIt)
{
    // The test program's own configuration folder; an earlier test of this
    // process may have left the file.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(config.isEmpty());
    ASSERT_NE(QDir(config), QDir(QDir::home().filePath(".config")));
    const QString kept = QDir(config).filePath("adressen/windows.conf");
    QFile::remove(kept);
    startAndCloseInfo();
    const rt::DialogUnits units = rt::DialogUnits::of(QApplication::font());
    const QSize defined(units.across(350), units.down(200));
    EXPECT_EQ(frame->size().expandedTo(defined), frame->size()) << "the first time, at least the defined size";
    EXPECT_EQ(frame->minimumSize(), defined);

    GetParam().byTheUser(*frame);
    ASSERT_TRUE(waitUntil([this] { return frame->isMaximized() == GetParam().maximised; }));
    const QRect left = frame->geometry();
    const QRect normal = frame->normalGeometry();
    exitProgram();
    EXPECT_TRUE(QFileInfo::exists(kept)) << "kept in the user's configuration folder";

    startAndCloseInfo();
    EXPECT_EQ(frame->isMaximized(), GetParam().maximised);
    if (!GetParam().maximised) {
        EXPECT_EQ(frame->geometry(), left);
    } else {
        frame->showNormal();
        EXPECT_TRUE(waitUntil([this, normal] { return frame->geometry() == normal; }))
            << "restored, it has its size from before it was maximised";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FrameGeometry,
    ::testing::Values(Change{"MovedAndResized", [](QMainWindow& frame) { frame.setGeometry(60, 50, 700, 480); }, false},
                      Change{"Maximised",
                             [](QMainWindow& frame) {
                                 frame.setGeometry(60, 50, 640, 420);
                                 frame.showMaximized();
                             },
                             true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
