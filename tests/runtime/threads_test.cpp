// Procedure threads: their own contexts, waits in any order, the lock held
// across a wait, program end and program stop.

#include "runtime/windows/message_box.h"
#include "runtime/threads/program.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/threads.h"
#include "tests/support/gui.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testing_support::answerMessageBox;
using testing_support::waitUntil;

// Set before the question and read after it. Were it one string for all threads, B's start would
// overwrite A's name and the first test would see "B=2" in place of "A=2".
rt::PerThread<std::string> label;
// Shared by all threads, so its order is the order in which they finish.
std::vector<std::string> finished;

// The name is taken by value, so the coroutine keeps its own copy while it waits for the answer.
rt::Task<> askAs(std::string name)
{
    *label = name;
    const int answer = co_await rt::message("Question for " + name, "Test", rt::Icon::Question,
                                            rt::button::YES | rt::button::NO, rt::button::YES);
    // The name comes from the label again, not from the parameter, to show that the label survived
    // the wait.
    finished.push_back(*label + "=" + std::to_string(answer));
}

// The question is asked one call deeper than the thread's own procedure, so the wait has to
// suspend and resume the whole chain of tasks.
rt::Task<> threadA()
{
    co_await askAs("A");
}
rt::Task<> threadB()
{
    co_await askAs("B");
}

class ProcedureThreads : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { finished.clear(); }
    // Runs even when an ASSERT leaves the test early, so a thread still waiting at its box is not
    // carried into the next test.
    void TearDown() override { rt::scheduler::endProgram(); }
};

TEST_P(ProcedureThreads, EachWaitingThreadResumesWithItsOwnAnswerInEitherOrder)
{
    const bool answerBFirst = GetParam();
    rt::start(threadA, 25000);
    rt::start(threadB, 25000);
    // Both boxes must be open before either is answered, or the threads would simply run one after
    // the other.
    ASSERT_TRUE(waitUntil([] { return testing_support::messageBoxes().size() == 2; }));

    if (answerBFirst) {
        ASSERT_TRUE(answerMessageBox(rt::button::NO, "Question for B"));
        // The first thread must finish before the second box is answered; otherwise the order in
        // the list would be left to chance.
        ASSERT_TRUE(waitUntil([] { return finished.size() == 1; }));
        ASSERT_TRUE(answerMessageBox(rt::button::YES, "Question for A"));
    } else {
        ASSERT_TRUE(answerMessageBox(rt::button::YES, "Question for A"));
        ASSERT_TRUE(waitUntil([] { return finished.size() == 1; }));
        ASSERT_TRUE(answerMessageBox(rt::button::NO, "Question for B"));
    }
    ASSERT_TRUE(waitUntil([] { return finished.size() == 2; }));

    // YES arrives as 2 and NO as 4. A gets YES and B gets NO in both runs, so only the order of
    // the entries differs.
    const std::vector<std::string> expected =
        answerBFirst ? std::vector<std::string>{"B=4", "A=2"} : std::vector<std::string>{"A=2", "B=4"};
    EXPECT_EQ(finished, expected);
}

INSTANTIATE_TEST_SUITE_P(AnswerOrder, ProcedureThreads, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SecondFirst" : "FirstFirst"; });

// --- the lock ---

rt::Lock fileLock;
std::vector<std::string> lockLog;

// The guard lives in the coroutine, so the lock stays held while the box is open. "first releases"
// is logged just before the guard goes at the end of the body, so "second holds" can only follow
// it.
rt::Task<> holdLockAcrossQuestion()
{
    auto guard = co_await fileLock.acquire();
    lockLog.push_back("first holds");
    co_await rt::message("Holding the lock", "Test", rt::Icon::Question, rt::button::OK, rt::button::OK);
    lockLog.push_back("first releases");
}

rt::Task<> wantLock()
{
    // Logged before the lock is asked for, so the test knows that this thread has run as far as
    // the lock.
    lockLog.push_back("second asks");
    auto guard = co_await fileLock.acquire();
    lockLog.push_back("second holds");
}

TEST(LockAcrossWait, SecondThreadWaitsUntilTheFirstReleases)
{
    rt::start(holdLockAcrossQuestion, 25000);
    ASSERT_TRUE(waitUntil([] { return testing_support::messageBoxes().size() == 1; }));
    rt::start(wantLock, 25000);
    // At least two, not exactly two: a lock wrongly granted adds a third entry, which should reach
    // the comparison below and not run into the timeout here.
    ASSERT_TRUE(waitUntil([] { return lockLog.size() >= 2; }));
    // A lock wrongly had would be taken by now.
    ASSERT_TRUE(testing_support::postedEventsHandled());
    EXPECT_EQ(lockLog, (std::vector<std::string>{"first holds", "second asks"}));

    ASSERT_TRUE(answerMessageBox(rt::button::OK));
    ASSERT_TRUE(waitUntil([] { return lockLog.size() == 4; }));
    EXPECT_EQ(lockLog, (std::vector<std::string>{"first holds", "second asks", "first releases", "second holds"}));
    // wantLock has no wait after its last entry, so its guard is gone once the fourth entry is
    // seen.
    EXPECT_FALSE(fileLock.held());
    // This test has no fixture whose TearDown would end the program.
    rt::scheduler::endProgram();
}

// --- program end and program stop ---

bool afterStopRan = false;

rt::Task<> returnsAtOnce()
{
    // The co_return makes this function a coroutine; with an empty body it would return no task.
    co_return;
}

rt::Task<> stopsDeepInside()
{
    // The box puts a wait before the stop, so the stop comes from a resumed thread and not from
    // within its start.
    co_await rt::message("Before the stop", "Test", rt::Icon::Exclamation, rt::button::OK, rt::button::OK);
    rt::stop(3, "Disk Error");
    afterStopRan = true;
}

// Nobody answers "Main waits": the test clicks only "Before the stop" and the notice. The run can
// therefore end only through the other thread's stop.
rt::Task<> stopsFromAnotherThread()
{
    rt::start(stopsDeepInside, 25000);
    // The first thread goes on waiting; the stop of the other ends the program.
    co_await rt::message("Main waits", "Test", rt::Icon::Question, rt::button::OK, rt::button::OK);
}

bool stopNoticeSays(const QString& text)
{
    QWidget* notice = testing_support::visibleWindow("ProgramStopNotice");
    // The cast gives null for no window as well as for a window of another kind, so both count as
    // "not shown".
    auto* box = qobject_cast<QMessageBox*>(notice);
    return box && box->text() == text;
}

TEST(ProgramEnd, ReturningMainEndsWithExitCodeZero)
{
    EXPECT_EQ(rt::run(returnsAtOnce), 0);
}

TEST(ProgramStop, EndsWithItsExitCodeAndShowsAndWritesItsText)
{
    // The stop must look the same from outside whether the main procedure or a thread it started
    // calls it.
    for (rt::Procedure main : {&stopsDeepInside, &stopsFromAnotherThread}) {
        afterStopRan = false;
        bool noticeShown = false;
        // The boxes are answered from inside the program's own event loop.
        QTimer answering;
        answering.setInterval(20);
        // rt::run returns only when the program has ended, so the clicks have to come from a timer
        // that fires while it runs.
        QObject::connect(&answering, &QTimer::timeout, [&] {
            for (QMessageBox* box : testing_support::messageBoxes()) {
                if (box->text() == "Before the stop") {
                    box->button(QMessageBox::Ok)->click();
                } else if (box->objectName() == "ProgramStopNotice" && stopNoticeSays("Disk Error")) {
                    noticeShown = true;
                    box->button(QMessageBox::Ok)->click();
                }
            }
        });
        answering.start();
        testing::internal::CaptureStderr();
        const int code = rt::run(main);
        const std::string written = testing::internal::GetCapturedStderr();
        answering.stop();

        EXPECT_EQ(code, 3);
        EXPECT_TRUE(noticeShown);
        EXPECT_NE(written.find("Disk Error"), std::string::npos);
        EXPECT_FALSE(afterStopRan);
        // In the second round this also covers the "Main waits" box, which was still open when the
        // stop came.
        EXPECT_TRUE(testing_support::messageBoxes().empty());
    }
}

// --- failures of the procedures themselves ---

bool emptyTaskRefused = false;

rt::Task<> awaitsAnEmptyTask()
{
    // A default-made task has no coroutine behind it, so there is nothing to resume; the await
    // must throw, not touch a missing one.
    rt::Task<int> none;
    try {
        co_await none;
    } catch (const std::logic_error&) {
        emptyTaskRefused = true;
    }
}

TEST(TaskFailures, AwaitingATaskWithoutAProcedureIsRefused)
{
    EXPECT_EQ(rt::run(awaitsAnEmptyTask), 0);
    // The exit code alone would also be 0 if the await just returned; the flag shows that it
    // threw.
    EXPECT_TRUE(emptyTaskRefused);
}

rt::Task<> endsByAFailureOfNoKnownKind()
{
    co_await rt::message("Before the failure", "Test", rt::Icon::Exclamation, rt::button::OK, rt::button::OK);
    // An int is no std::exception, so only a handler for everything can catch it.
    throw 42;
}

// Answers the boxes of a run from inside its own event loop; notes the
// stop notice's text.
class Answering {
public:
    explicit Answering(QString first)
    {
        timer_.setInterval(20);
        // The text is captured by value because the constructor's parameter is gone when the timer
        // fires.
        QObject::connect(&timer_, &QTimer::timeout, [this, first] {
            for (QMessageBox* box : testing_support::messageBoxes()) {
                // The notice's text is kept before the click closes it. A box that is neither the
                // notice nor the expected question is left open.
                if (box->objectName() == "ProgramStopNotice")
                    notice = box->text();
                else if (box->text() != first)
                    continue;
                box->button(QMessageBox::Ok)->click();
            }
        });
        timer_.start();
    }
    QString notice;

private:
    // Declared after the notice, so it is destroyed first and cannot fire into a string that is
    // gone.
    QTimer timer_;
};

TEST(TaskFailures, AnyOtherFailureEndsTheProgramWithItsNotice)
{
    Answering user("Before the failure");
    testing::internal::CaptureStderr();
    const int code = rt::run(endsByAFailureOfNoKnownKind);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(user.notice.startsWith("Internal error")) << user.notice.toStdString();
    EXPECT_NE(written.find("Internal error"), std::string::npos);
}

rt::Lock handedLock;
bool waiterTookTheLock = false;

rt::Task<> waitsForTheLock()
{
    // Reached while the other procedure holds the lock, so this thread queues here and is first in
    // line at the release.
    auto guard = co_await handedLock.acquire();
    waiterTookTheLock = true;
}

rt::Task<> handsTheLockOnThenStops()
{
    {
        // The inner block ends the guard before the stop. The box within it gives the waiter time
        // to run and queue for the lock.
        auto guard = co_await handedLock.acquire();
        rt::start(waitsForTheLock, 25000);
        co_await rt::message("Holding", "Test", rt::Icon::Question, rt::button::OK, rt::button::OK);
    }
    // The lock has passed to the waiter, which never runs again.
    rt::stop(0, "Stopped");
}

TEST(LockAcrossWait, ALockHandedToAThreadThatEndsIsFreeAgain)
{
    Answering user("Holding");
    testing::internal::CaptureStderr();
    rt::run(handsTheLockOnThenStops);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(user.notice, "Stopped");
    EXPECT_FALSE(waiterTookTheLock);
    // The lock outlives the run, so an owner that ended without running its guard would leave it
    // held for good.
    EXPECT_FALSE(handedLock.held());
}

} // namespace
