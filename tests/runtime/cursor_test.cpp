// The busy cursor of the whole program, asked for by several procedure
// threads: it stays busy while any of them still asks for it.

#include "runtime/threads/scheduler.h"
#include "runtime/threads/threads.h"
#include "runtime/windows/message_box.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QCursor>
#include <gtest/gtest.h>

namespace {

using testing_support::answerMessageBox;
using testing_support::waitUntil;

bool busy()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

bool stepDone = false;
bool runDone = false;

// A label run: busy from its start until it has finished, waiting meanwhile.
rt::Task<> longRun()
{
    rt::setCursor(rt::Cursor::Busy);
    co_await rt::message("Run waits", "Test", rt::Icon::Question, rt::button::OK, rt::button::OK);
    rt::setCursor(rt::Cursor::Normal);
    runDone = true;
}

// A browse step on another thread, busy for a moment of its own.
rt::Task<> shortStep()
{
    rt::setCursor(rt::Cursor::Busy);
    rt::setCursor(rt::Cursor::Normal);
    stepDone = true;
    co_return;
}

// A procedure that ends before it puts the normal cursor back.
rt::Task<> endsBusy()
{
    rt::setCursor(rt::Cursor::Busy);
    stepDone = true;
    co_return;
}

class BusyCursor : public ::testing::Test {
protected:
    void SetUp() override { stepDone = runDone = false; }
    void TearDown() override { rt::scheduler::endProgram(); }
};

TEST_F(BusyCursor, AnotherThreadsNormalCursorLeavesARunBusy)
{
    rt::start(longRun, 25000);
    ASSERT_TRUE(waitUntil([] { return !testing_support::messageBoxes().empty(); }));
    EXPECT_TRUE(busy());
    rt::start(shortStep, 25000);
    ASSERT_TRUE(waitUntil([] { return stepDone; }));
    EXPECT_TRUE(busy()) << "the step's normal cursor ended the run's busy one";
    ASSERT_TRUE(answerMessageBox(rt::button::OK, "Run waits"));
    ASSERT_TRUE(waitUntil([] { return runDone; }));
    EXPECT_FALSE(busy());
}

TEST_F(BusyCursor, ARunsNormalCursorLeavesAnotherThreadBusyUntilItEnds)
{
    rt::start(longRun, 25000);
    ASSERT_TRUE(waitUntil([] { return !testing_support::messageBoxes().empty(); }));
    rt::start(endsBusy, 25000);
    ASSERT_TRUE(waitUntil([] { return stepDone; }));
    // The run ends; the other thread asked for the busy cursor and is gone,
    // so nothing asks for it any more.
    ASSERT_TRUE(answerMessageBox(rt::button::OK, "Run waits"));
    ASSERT_TRUE(waitUntil([] { return runDone; }));
    EXPECT_FALSE(busy()) << "a thread that ended still holds the busy cursor";
}

} // namespace
