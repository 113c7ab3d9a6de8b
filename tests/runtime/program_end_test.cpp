// Ending the program in any order: the frame closed or a program stop
// while other procedure threads still show a message box, a window with a
// timer or a window inside the frame. Nothing of one thread may go down
// with another thread's window.

#include "runtime/windows/message_box.h"
#include "runtime/threads/program.h"
#include "runtime/threads/threads.h"
#include "runtime/windows/window.h"
#include "tests/support/gui.h"
#include "tests/support/test_frame.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using testing_support::messageBoxes;

// Runs a whole program through rt::run for several pairings of what another thread holds open and
// how the program ends. frameProcedure opens the frame, starts otherThread and then stops on its
// own thread, starts a third thread that stops, or just waits in its accept loop. The test
// parameters reach these procedures through the globals held and ending, which must be set before
// the run. A timer in the test plays the user and presses the buttons or closes the frame.
const rt::WindowDefinition FRAME = testing_support::frameDefinition();

// Only the free window gets a timer; the one inside the frame has 0. The label is also the name by
// which the test finds the window.
rt::WindowDefinition otherWindow(bool mdiChild)
{
    rt::WindowDefinition window;
    window.label = mdiChild ? "TEST$CHILD" : "TEST$TIMED";
    window.title = window.label;
    window.mdiChild = mdiChild;
    window.timer = mdiChild ? 0 : 1;
    window.at = {10, 10, 120, 60};
    return window;
}
const rt::WindowDefinition TIMED = otherWindow(false);
const rt::WindowDefinition CHILD = otherWindow(true);

// What the other thread has open when the program ends.
enum class Holds { MessageBox, TimedWindow, ChildWindow };
// How the program ends.
enum class Ending { FrameClosed, StopOnTheFramesThread, StopOnAThirdThread };

Holds held = Holds::MessageBox;
// Set just before otherThread starts to wait; in the box case that is before the message call,
// which does not return until the box is answered. The simulated user does nothing until then.
bool otherIsReady = false;

rt::Task<> otherThread()
{
    if (held == Holds::MessageBox) {
        // As a procedure that asks before it has a window of its own.
        otherIsReady = true;
        co_await rt::message("Repair the keys?", "Other", rt::Icon::Question, rt::button::YES | rt::button::NO,
                             rt::button::YES);
        co_return;
    }
    rt::Window window(held == Holds::TimedWindow ? TIMED : CHILD);
    window.open();
    otherIsReady = true;
    while (co_await window.accept()) {
    }
}

rt::Task<> stopAfterAnswer()
{
    co_await rt::message("Stop now?", "Stopper", rt::Icon::Question, rt::button::OK, rt::button::OK);
    rt::stop(0, "Disk Error");
}

Ending ending = Ending::FrameClosed;

rt::Task<> frameProcedure()
{
    rt::Window frame(FRAME);
    frame.open();
    rt::start(otherThread, 25000);
    // Awaited here, the stop comes from the frame's own thread before that ever reaches its accept
    // loop. Started as a thread of its own, it comes while the frame is waiting there.
    if (ending == Ending::StopOnTheFramesThread) {
        co_await stopAfterAnswer();
    } else {
        if (ending == Ending::StopOnAThirdThread)
            rt::start(stopAfterAnswer, 25000);
        while (co_await frame.accept()) {
        }
        frame.close();
    }
}

// Searches by text because two boxes can be open at once, the other thread's question and the
// stopper's.
QMessageBox* boxSaying(const QString& text)
{
    for (QMessageBox* box : messageBoxes())
        if (box->text() == text)
            return box;
    return nullptr;
}

struct EndCase {
    const char* name;
    Holds holds;
    Ending ending;
    int exitCode;
};

class ProgramEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(ProgramEnd, EndsCleanlyWhileAnotherThreadStillWaits)
{
    held = GetParam().holds;
    ending = GetParam().ending;
    otherIsReady = false;
    // Sampled right before the action that ends the program, since afterwards the other window is
    // expected to be gone.
    bool otherStillOpenAtTheEnd = false;
    // Acts from inside the program's own event loop, as the user would.
    QTimer user;
    user.setInterval(20);
    const auto otherIsOpen = [] {
        if (held == Holds::MessageBox)
            return boxSaying("Repair the keys?") != nullptr;
        return testing_support::visibleWindow(QString::fromStdString((held == Holds::TimedWindow ? TIMED : CHILD).label)) !=
               nullptr;
    };
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!otherIsReady)
            return;
        // A tick performs one action at most. The notice is looked for first, so once visible it
        // is confirmed before anything else.
        if (QWidget* notice = testing_support::visibleWindow("ProgramStopNotice")) {
            static_cast<QMessageBox*>(notice)->button(QMessageBox::Ok)->click();
        } else if (QMessageBox* stopQuestion = boxSaying("Stop now?")) {
            otherStillOpenAtTheEnd = otherIsOpen();
            stopQuestion->button(QMessageBox::Ok)->click();
        } else if (ending == Ending::FrameClosed) {
            if (QWidget* frame = testing_support::visibleWindow("TEST$FRAME")) {
                otherStillOpenAtTheEnd = otherIsOpen();
                frame->close();
            }
        }
    });
    user.start();
    // What the run writes to stderr is captured and dropped; no case depends on it.
    testing::internal::CaptureStderr();
    const int code = rt::run(frameProcedure);
    testing::internal::GetCapturedStderr();
    user.stop();

    EXPECT_EQ(code, GetParam().exitCode);
    // Guards the test itself: had the other window closed early, or the user never acted, the
    // ending would not have been tried with a waiting thread.
    EXPECT_TRUE(otherStillOpenAtTheEnd) << "the other thread still waited when the program ended";
    EXPECT_TRUE(messageBoxes().empty());
}

// The stops expect exit code 0 as well, although they carry an error text.
INSTANTIATE_TEST_SUITE_P(
    Orders, ProgramEnd,
    ::testing::Values(EndCase{"FrameClosedWhileABoxWithoutWindowIsOpen", Holds::MessageBox, Ending::FrameClosed, 0},
                      EndCase{"StopWhileABoxIsOpen", Holds::MessageBox, Ending::StopOnTheFramesThread, 0},
                      EndCase{"StopWhileATimedWindowIsOpen", Holds::TimedWindow, Ending::StopOnTheFramesThread, 0},
                      EndCase{"StopWhileAWindowInTheFrameIsOpen", Holds::ChildWindow, Ending::StopOnTheFramesThread, 0},
                      EndCase{"StopFromAThirdThreadWhileABoxIsOpen", Holds::MessageBox, Ending::StopOnAThirdThread, 0},
                      EndCase{"StopFromAThirdThreadWhileATimedWindowIsOpen", Holds::TimedWindow, Ending::StopOnAThirdThread, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
