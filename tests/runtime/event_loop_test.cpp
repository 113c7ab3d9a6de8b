// The accept loop: events in order, posted events in a later iteration,
// the default action of closing and how skipping it keeps a window open,
// input to a blocked window, close-down of the other windows by the frame.

#include "runtime/threads/scheduler.h"
#include "runtime/threads/threads.h"
#include "runtime/windows/window.h"
#include "tests/support/gui.h"
#include "tests/support/test_frame.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testing_support::postedEventsHandled;
using testing_support::visibleWindow;
using testing_support::waitUntil;
using testing_support::windowsSettled;

// The definitions stand at namespace scope because loggingWindow takes a pointer to one and uses
// it inside a coroutine.
const rt::WindowDefinition FRAME = testing_support::frameDefinition();
const rt::WindowDefinition DIALOG = testing_support::windowWithButton("TEST$DIALOG");
const rt::WindowDefinition CHILD = testing_support::windowWithButton("TEST$CHILD", true);
constexpr int PUSH = 1;

// The log is shared by the windows of a test, in the order their procedures handle events.
// keepOpenOnClose refuses one closing only: the window that uses it clears it.
std::vector<std::string> log;
bool keepOpenOnClose = false;

// Turns the window's current event into a log entry. Only accepted and selection entries carry the
// field, as in "accepted 1"; an event without a name here is logged by its number.
std::string describe(const rt::Window& window)
{
    switch (window.event()) {
    case rt::Event::OpenWindow:
        return "opened";
    case rt::Event::GainFocus:
        return "focus";
    case rt::Event::Accepted:
        return "accepted " + std::to_string(window.field());
    case rt::Event::CloseWindow:
        return "close";
    case rt::Event::CloseDown:
        return "closedown";
    case rt::Event::NewSelection:
        return "selection " + std::to_string(window.field());
    default:
        return "event " + std::to_string(static_cast<int>(window.event()));
    }
}

// A window that logs its events; on its first accepted event it posts
// another one, and it keeps itself open on close while told to.
rt::Task<> loggingWindow(const rt::WindowDefinition* definition)
{
    rt::Window window(*definition);
    window.open();
    bool posted = false;
    while (co_await window.accept()) {
        log.push_back(describe(window));
        if (window.event() == rt::Event::Accepted && !posted) {
            posted = true;
            window.post(rt::Event::NewSelection, PUSH);
            // Describes the event again after posting, to show that post() leaves the current one
            // in place. One click thus logs "accepted 1", "posted; still accepted 1" and, an
            // iteration later, "selection 1".
            log.push_back("posted; still " + describe(window));
        }
        if ((window.event() == rt::Event::CloseWindow || window.event() == rt::Event::CloseDown) &&
            keepOpenOnClose) {
            // Cleared at the first refusal, so the next attempt to close goes through without the
            // test changing anything.
            keepOpenOnClose = false;
            // The default action must be skipped in the same iteration, before the loop returns to
            // accept(), which would otherwise end it.
            window.skipDefault();
        }
    }
    // No co_await lies between this entry and close(), so a test that has seen the entry can
    // expect the window to be gone.
    log.push_back("loop over");
    window.close();
}

// This and childProcedure give loggingWindow its definition, since the procedures passed to
// rt::start here take no arguments.
rt::Task<> dialogProcedure()
{
    co_await loggingWindow(&DIALOG);
}
rt::Task<> childProcedure()
{
    co_await loggingWindow(&CHILD);
}

bool frameLoopOver = false;
// Takes its events without logging them, so the entries in the log come from the other windows.
// The end of its loop shows in frameLoopOver.
rt::Task<> frameProcedure()
{
    rt::Window frame(FRAME);
    frame.open();
    while (co_await frame.accept()) {
    }
    frameLoopOver = true;
    frame.close();
}

bool logHas(const std::string& entry)
{
    return std::find(log.begin(), log.end(), entry) != log.end();
}

class EventLoop : public ::testing::Test {
protected:
    // The state outlives a single test, so it is put back here; a refusal left unused would
    // otherwise keep a window of the next test open.
    void SetUp() override
    {
        log.clear();
        keepOpenOnClose = false;
        frameLoopOver = false;
    }
    void TearDown() override { rt::scheduler::endProgram(); }
};

TEST_F(EventLoop, OpeningGivesWindowOpenedThenFocus)
{
    rt::start(dialogProcedure, 0);
    // Waits for two entries because both are read by index below.
    ASSERT_TRUE(waitUntil([] { return log.size() >= 2; }));
    EXPECT_EQ(log[0], "opened");
    EXPECT_EQ(log[1], "focus");
}

TEST_F(EventLoop, PostedEventArrivesInALaterIteration)
{
    rt::start(dialogProcedure, 0);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("TEST$DIALOG") != nullptr; }));
    auto* push = visibleWindow("TEST$DIALOG")->findChild<QPushButton*>("?PUSH");
    ASSERT_NE(push, nullptr);
    QTest::mouseClick(push, Qt::LeftButton);
    // The selection is the last of the three entries, so once it is there the two before it can be
    // read by their distance from "accepted 1".
    ASSERT_TRUE(waitUntil([] { return logHas("selection 1"); }));

    const auto accepted = std::find(log.begin(), log.end(), "accepted 1");
    ASSERT_NE(accepted, log.end());
    EXPECT_EQ(*(accepted + 1), "posted; still accepted 1");
    EXPECT_EQ(*(accepted + 2), "selection 1");
}

TEST_F(EventLoop, ClosingEndsTheLoopUnlessTheDefaultIsSkipped)
{
    keepOpenOnClose = true;
    rt::start(dialogProcedure, 0);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("TEST$DIALOG") != nullptr; }));
    QWidget* dialog = visibleWindow("TEST$DIALOG");

    dialog->close(); // the close box
    ASSERT_TRUE(waitUntil([] { return logHas("close"); }));
    // The "close" entry is written before the default is skipped, so seeing it does not yet show
    // that the window stays. Only when the window waits again does the missing "loop over" mean
    // something.
    ASSERT_TRUE(windowsSettled()) << "the window does not wait for its next event";
    EXPECT_FALSE(logHas("loop over"));
    EXPECT_TRUE(dialog->isVisible());

    dialog->close();
    ASSERT_TRUE(waitUntil([] { return logHas("loop over"); }));
    EXPECT_EQ(visibleWindow("TEST$DIALOG"), nullptr);
}

TEST_F(EventLoop, WhatTheUserDoesToABlockedWindowIsDropped)
{
    rt::start(frameProcedure, 0);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("TEST$FRAME") != nullptr; }));

    // A dialog on the child's own thread blocks the child; another thread's
    // child stays usable.
    struct Blocked {
        static rt::Task<> childThenDialog()
        {
            rt::Window child(CHILD);
            child.open();
            // Awaited in the same procedure, the dialog keeps the child from reaching its own
            // accept() until it is closed. The child's entries begin with "child ", which tells
            // them from the dialog's.
            co_await loggingWindow(&DIALOG);
            while (co_await child.accept())
                log.push_back("child " + describe(child));
            child.close();
        }
    };
    rt::start(Blocked::childThenDialog, 0);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("TEST$DIALOG") != nullptr; }));
    QWidget* child = visibleWindow("TEST$CHILD");
    ASSERT_NE(child, nullptr);
    auto* push = child->findChild<QPushButton*>("?PUSH");
    // Clicked while the dialog is open. Had this click been kept, the child would log it as soon
    // as its loop starts, after the dialog has closed.
    push->click();
    ASSERT_TRUE(postedEventsHandled());

    visibleWindow("TEST$DIALOG")->close();
    ASSERT_TRUE(waitUntil([] { return logHas("loop over"); }));
    ASSERT_TRUE(windowsSettled()) << "the child does not wait for its next event";
    EXPECT_FALSE(logHas("child accepted 1"));
    // The same button now works, so the earlier silence came from the blocking. A count of exactly
    // one shows that the first click was dropped and not merely late.
    push->click();
    ASSERT_TRUE(waitUntil([] { return logHas("child accepted 1"); }));
    ASSERT_TRUE(windowsSettled());
    EXPECT_EQ(std::count(log.begin(), log.end(), "child accepted 1"), 1);
}

TEST_F(EventLoop, FrameClosesDownTheOtherWindowsFirst)
{
    rt::start(frameProcedure, 0);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("TEST$FRAME") != nullptr; }));
    rt::start(childProcedure, 0);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("TEST$CHILD") != nullptr; }));
    QWidget* frame = visibleWindow("TEST$FRAME");

    // The child keeps itself open: so does the frame.
    keepOpenOnClose = true;
    // The child receives CloseDown, skips its default and clears the flag. That refusal must stop
    // the frame as well, so its loop goes on.
    frame->close();
    ASSERT_TRUE(waitUntil([] { return logHas("closedown"); }));
    ASSERT_TRUE(windowsSettled()) << "the windows do not wait for their next events";
    EXPECT_FALSE(frameLoopOver);
    EXPECT_NE(visibleWindow("TEST$CHILD"), nullptr);

    // Now it lets itself close, and the frame follows.
    frame->close();
    ASSERT_TRUE(waitUntil([] { return frameLoopOver; }));
    // The frame logs nothing, so this entry is the child's.
    EXPECT_TRUE(logHas("loop over"));
    EXPECT_EQ(visibleWindow("TEST$CHILD"), nullptr);
}

} // namespace

namespace {

// A window whose timer would tick once an hour, opened after the program
// has asked for timers at once.
int ticks = 0;
rt::Task<> hourlyTimerWindow()
{
    rt::WindowDefinition definition = testing_support::windowWithButton("TEST$HOURLY");
    // Counted in hundredths of a second, 360000 makes the hour: 3600 seconds.
    definition.timer = 360000;
    rt::Window window(definition);
    window.open();
    while (co_await window.accept()) {
        // The tick is counted only when the event is a timer's, as the right side is not evaluated
        // otherwise. The third leaves the loop directly, without a close event.
        if (window.event() == rt::Event::Timer && ++ticks == 3)
            break;
    }
    window.close();
}

TEST_F(EventLoop, TimersAtOnceTickWheneverTheProcedureWaits)
{
    ticks = 0;
    // Set before the window opens and taken back before the result is judged, as the setting holds
    // for the whole program and would reach later tests.
    rt::timersAtOnce(true);
    rt::start(hourlyTimerWindow, 0);
    const bool ticked = waitUntil([] { return ticks == 3; });
    rt::timersAtOnce(false);
    EXPECT_TRUE(ticked) << ticks << " timer events";
}

} // namespace
