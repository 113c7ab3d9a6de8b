// Files dropped on the application frame: one local file, whatever its
// name, is taken on the frame or on a window inside it and reported as the
// drop event with its path; anything else is refused while it is dragged,
// and so is everything while the frame is blocked.

#include "runtime/threads/scheduler.h"
#include "runtime/threads/threads.h"
#include "runtime/windows/window.h"
#include "tests/support/gui.h"
#include "tests/support/test_frame.h"

#include <QMainWindow>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::dragAndDrop;
using testing_support::visibleWindow;
using testing_support::waitUntil;
using testing_support::windowsSettled;

// The shared test frame with a fixed place and size, and with dropping switched on; PLAIN_FRAME is
// the same definition without these changes.
rt::WindowDefinition droppingFrame()
{
    rt::WindowDefinition frame = testing_support::frameDefinition();
    frame.at = {0, 0, 400, 300};
    frame.takesDroppedFile = true;
    return frame;
}

const rt::WindowDefinition FRAME = droppingFrame();
const rt::WindowDefinition PLAIN_FRAME = testing_support::frameDefinition();
const rt::WindowDefinition CHILD = testing_support::windowWithButton("TEST$CHILD", true);
const rt::WindowDefinition DIALOG = testing_support::windowWithButton("TEST$DIALOG");

// The thread procedures take no arguments, so the tests talk to them through these two variables:
// paths come out in the order of the drops, and the flag goes in.
std::vector<std::string> drops;
bool dialogOnDrop = false;

// Stays open until accept() yields false, which the test brings about by closing the window.
rt::Task<> dialog()
{
    rt::Window window(DIALOG);
    window.open();
    while (co_await window.accept()) {
    }
    window.close();
}

// Keeps the pointer across its suspensions, so the definition must outlive the thread; the callers
// pass constants of the file.
rt::Task<> frameOf(const rt::WindowDefinition* definition)
{
    rt::Window frame(*definition);
    frame.open();
    while (co_await frame.accept()) {
        if (frame.event() != rt::Event::Drop)
            continue;
        // Recorded before the dialog opens, so a test can count this drop while the frame is still
        // blocked.
        drops.push_back(frame.droppedFile());
        if (dialogOnDrop)
            co_await dialog(); // the frame is blocked while it is open
    }
    frame.close();
}

// rt::start() is given a procedure without parameters, so each kind of frame has a small one that
// picks its definition.
rt::Task<> droppingFrameThread()
{
    co_await frameOf(&FRAME);
}

rt::Task<> plainFrameThread()
{
    co_await frameOf(&PLAIN_FRAME);
}

rt::Task<> childThread()
{
    rt::Window window(CHILD);
    window.open();
    while (co_await window.accept()) {
    }
    window.close();
}

std::unique_ptr<QMimeData> files(const QStringList& paths)
{
    return testing_support::localFiles(paths);
}

class FrameDrop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The variables outlive a single test, so what an earlier one left there must go before
        // the frame starts.
        drops.clear();
        dialogOnDrop = false;
    }
    // Runs even when an ASSERT ended the test early, so the threads it started do not reach into
    // the next test.
    void TearDown() override { rt::scheduler::endProgram(); }

    void startFrame(rt::Procedure procedure)
    {
        rt::start(procedure, 0);
        // Waits for the native window as well as the visible widget, and leaves the frame found in
        // the member for the test to use.
        ASSERT_TRUE(waitUntil([this] {
            frame = qobject_cast<QMainWindow*>(visibleWindow("TEST$FRAME"));
            return frame != nullptr && frame->windowHandle() != nullptr;
        }));
    }

    QMainWindow* frame = nullptr;
};

// Its content decides: a spreadsheet's "Unicode Text" is a .txt file.
TEST_F(FrameDrop, OneLocalFileOfAnyNameIsTakenAndReportedWithItsPath)
{
    startFrame(droppingFrameThread);
    // The names differ on purpose: an upper case ending, different endings, and "csv" with no
    // ending at all. A filter by name would lose at least one of them.
    const std::vector<std::string> paths = {"/tmp/a/addresses.csv", "/tmp/a/Kontakte.VCF", "/tmp/a/Unicode.txt",
                                            "/tmp/a/liste.tsv", "/tmp/a/csv"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(dragAndDrop(frame->centralWidget(), *files({QString::fromStdString(path)})));
    }
    // The frame's thread records a drop when its accept() resumes, so the count is awaited before
    // the lists are compared, order included.
    ASSERT_TRUE(waitUntil([&] { return drops.size() == paths.size(); }));
    EXPECT_EQ(drops, paths);
}

TEST_F(FrameDrop, AnythingElseIsRefusedWhileItIsDragged)
{
    startFrame(droppingFrameThread);
    auto text = std::make_unique<QMimeData>();
    // The same kind of path a dropped file would have, but as text: what counts is that no URL
    // comes with it.
    text->setText("/tmp/a/addresses.csv");
    auto remote = std::make_unique<QMimeData>();
    remote->setUrls({QUrl("https://example.org/addresses.csv")});
    const struct {
        const char* what;
        std::unique_ptr<QMimeData> data;
    } cases[] = {
        {"two files", files({"/tmp/a/one.csv", "/tmp/a/two.csv"})},
        {"text, not a file", std::move(text)},
        {"a file elsewhere", std::move(remote)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(dragAndDrop(frame->centralWidget(), *c.data)) << c.what;
    // A refusal gives no event to wait for, so the windows settle first; otherwise an empty list
    // could just mean that a drop had not arrived yet.
    ASSERT_TRUE(windowsSettled());
    EXPECT_TRUE(drops.empty());
}

TEST_F(FrameDrop, ADropOnAWindowInsideTheFrameReachesTheFrame)
{
    startFrame(droppingFrameThread);
    rt::start(childThread, 0);
    QWidget* child = nullptr;
    // The child belongs to a thread of its own and appears some time after the start, so it is
    // looked up again at each try until it is visible inside the frame.
    ASSERT_TRUE(waitUntil([&] {
        child = frame->findChild<QWidget*>("TEST$CHILD");
        return child != nullptr && child->isVisible();
    }));
    EXPECT_TRUE(dragAndDrop(child, *files({"/tmp/a/addresses.csv"})));
    ASSERT_TRUE(waitUntil([] { return drops.size() == 1; }));
    EXPECT_EQ(drops[0], "/tmp/a/addresses.csv");
}

TEST_F(FrameDrop, AFrameThatTakesNoFileTakesNoDrop)
{
    startFrame(plainFrameThread);
    // Checks the widget's own setting as well as the outcome, so a drop that is refused for some
    // other reason does not pass for this one.
    EXPECT_FALSE(frame->acceptDrops());
    EXPECT_FALSE(dragAndDrop(frame->centralWidget(), *files({"/tmp/a/addresses.csv"})));
    ASSERT_TRUE(windowsSettled());
    EXPECT_TRUE(drops.empty());
}

TEST_F(FrameDrop, ABlockedFrameTakesNoDropUntilItIsFreeAgain)
{
    // Set before the first drop, because the frame's thread reads it right after recording that
    // drop.
    dialogOnDrop = true;
    startFrame(droppingFrameThread);
    ASSERT_TRUE(dragAndDrop(frame->centralWidget(), *files({"/tmp/a/first.csv"})));
    QWidget* open = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (open = visibleWindow("TEST$DIALOG")) != nullptr; }));
    EXPECT_FALSE(dragAndDrop(frame->centralWidget(), *files({"/tmp/a/second.csv"})));
    open->close();
    // The frame is free again after the dialog has gone, so the third drop has to wait for that.
    ASSERT_TRUE(waitUntil([] { return !visibleWindow("TEST$DIALOG"); }));
    // Cleared so that the third drop opens no further dialog.
    dialogOnDrop = false;
    EXPECT_TRUE(dragAndDrop(frame->centralWidget(), *files({"/tmp/a/third.csv"})));
    // The first and third drops are recorded and the refused second is not, which makes two;
    // comparing the paths then shows which two.
    ASSERT_TRUE(waitUntil([] { return drops.size() == 2; }));
    EXPECT_EQ(drops, (std::vector<std::string>{"/tmp/a/first.csv", "/tmp/a/third.csv"}));
}

} // namespace
