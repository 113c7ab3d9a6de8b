// A label run from start to end: the address file borrowed and given back,
// the record buffer blank afterwards and other threads' buffers untouched,
// the busy cursor, Cancel, and the program answering all along.

#include "data/adr.h"
#include "data/adr_file.h"
#include "definitions/progress_windows.h"
#include "reports/labels.h"
#include "reports/progress.h"
#include "runtime/windows/message_box.h"
#include "runtime/threads/scheduler.h"
#include "runtime/windows/window.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <vector>

namespace {

using namespace defs::LABELS_PROGRESSWINDOW_EQUATES;
using report_testing::fileIsOpen;
using report_testing::ReportTest;
using testing_support::visibleWindow;
using testing_support::waitUntil;

// What the procedures below saw, for the test to look at.
struct Seen {
    // Nothing resets this between tests; the procedures overwrite the fields, apart from clicks,
    // which is added to.
    bool open = false;
    // Starts at -1 so that a procedure that never got as far as storing the count cannot pass for
    // the 1 the test expects.
    int useCount = -1;
    bool blank = false;
    // Empty means the typist has not gone on after its message yet; the test waits for that to
    // change.
    std::string otherThreadsName;
    int clicks = 0;
} seen;

// Finds a text by the number its label carries in the "equate" property. Null means either that
// the progress window is not visible or that it has no such text, so the tests also poll it to
// learn when the window is up.
QLabel* progressText(int equate)
{
    QWidget* window = visibleWindow("LABELS39$PROGRESSWINDOW");
    if (!window)
        return nullptr;
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->property("equate").toInt() == equate)
            return label;
    return nullptr;
}

TEST_F(ReportTest, AnEmptyFilePrintsNothingAndIsClosedAgain)
{
    data_testing::makeAddressFile({});
    run(reports::LABELS39);
    EXPECT_TRUE(pages.empty());
    EXPECT_TRUE(pdfFiles().empty());
    // The count back at 0 and the file closed are checked apart: a count given back without the
    // closing would show only in the second.
    EXPECT_EQ(data::ADRUSECOUNT, 0);
    EXPECT_FALSE(fileIsOpen());
}

// As a browse does: the file borrowed around the run.
rt::Task<> labelsWhileBorrowed()
{
    // This borrow is the one left when the labels are done, so the test expects a count of 1 and
    // an open file. Both have to be read before the give-back below, which ends the loan.
    co_await data::borrowAdrFile();
    co_await reports::LABELS39();
    seen.open = fileIsOpen();
    seen.useCount = data::ADRUSECOUNT;
    seen.blank = data::ADR->NAME.isBlank() && data::ADR->ORT.isBlank() && data::ADR->PLZ.isBlank();
    co_await data::giveBackAdrFile();
}

TEST_F(ReportTest, ARunWhileTheFileIsInUseLeavesItOpen)
{
    data_testing::makeAddressFile(report_testing::numberedRecords(3));
    run(labelsWhileBorrowed);
    EXPECT_TRUE(seen.open);
    EXPECT_EQ(seen.useCount, 1);
    EXPECT_EQ(pages.size(), 1u);
    EXPECT_EQ(data::ADRUSECOUNT, 0);
    EXPECT_FALSE(fileIsOpen());
}

// A form on another thread with something typed, waiting for an answer
// while the labels print.
rt::Task<> typist()
{
    data::ADR->NAME = "Getippt";
    // Holds the thread here with its name typed in while the labels run next to it; the name is
    // read again only once the test has answered.
    co_await rt::message("Typing", "Form", rt::Icon::Question, rt::button::OK, rt::button::OK);
    seen.otherThreadsName = data::ADR->NAME.clip();
}

rt::Task<> labelsBesideATypist()
{
    // Started before the run, so that the typist's buffer is in use during it. The check for
    // blanks below reads this thread's own buffer, not the typist's.
    rt::start(typist, 25000);
    co_await reports::LABELS39();
    seen.blank = data::ADR->NAME.isBlank() && data::ADR->ZUSATZ.isBlank() && data::ADR->STRASSE.isBlank() &&
                 data::ADR->PLZ.isBlank() && data::ADR->ORT.isBlank();
    // Keeps the program alive after the run, and its appearance tells the test that the labels are
    // done.
    co_await rt::message("Printed", "Labels", rt::Icon::Question, rt::button::OK, rt::button::OK);
}

TEST_F(ReportTest, TheRecordBufferIsBlankAfterwardsAndAnotherThreadsIsUntouched)
{
    data_testing::makeAddressFile(report_testing::numberedRecords(30));
    rt::scheduler::beginProgram(labelsBesideATypist);
    // The labels are printed while the form waits for its answer.
    ASSERT_TRUE(waitUntil([] { return testing_support::messageBoxes().size() == 2; }));
    EXPECT_TRUE(seen.blank);
    // 30 records at 27 a page: one full page and one with the remaining 3.
    EXPECT_EQ(pages.size(), 2u);
    // Answered by its text, since two boxes are open at this moment.
    ASSERT_TRUE(testing_support::answerMessageBox(rt::button::OK, "Typing"));
    ASSERT_TRUE(waitUntil([] { return !seen.otherThreadsName.empty(); }));
    EXPECT_EQ(seen.otherThreadsName, "Getippt");
    ASSERT_TRUE(testing_support::answerMessageBox(rt::button::OK, "Printed"));
    ASSERT_TRUE(waitUntil([] { return rt::scheduler::programEnded(); }));
}

// What the progress window shows after every record read, as the run
// reads them: the texts that follow each other, and the first that is not
// as it should be.
struct ProgressSeen {
    std::vector<int> tenths;
    std::string fault;
};

void watchProgress(ProgressSeen& seen)
{
    // The text right-aligned with one digit, the bar as wide as its whole
    // percent and never narrower than before.
    static const std::regex shown(R"(( {0,2}\d{1,3}\.\d)% erledigt)");
    reports::watchRecordsRead([&seen, lastWidth = 0](std::int32_t, std::int32_t) mutable {
        const QLabel* text = progressText(PROGRESS_PCTTEXT);
        const QWidget* bar = text ? text->window()->findChild<QWidget*>("?PROGRESS:THERMOMETER") : nullptr;
        std::smatch match;
        const std::string now = bar ? text->text().toStdString() : std::string();
        if (!seen.fault.empty() || !std::regex_match(now, match, shown))
            return;
        const int tenths = static_cast<int>(std::lround(std::stod(match[1]) * 10));
        if (seen.tenths.empty() || seen.tenths.back() != tenths)
            seen.tenths.push_back(tenths);
        const int fullWidth = bar->property("rtGaugeFullPixels").toInt();
        if (match[1].length() != 5 || std::abs(bar->width() - tenths / 10 * fullWidth / 100) > 2 ||
            bar->width() < lastWidth)
            seen.fault = now + " with a bar of " + std::to_string(bar->width()) + " after " + std::to_string(lastWidth);
        lastWidth = bar->width();
    });
}

TEST_F(ReportTest, ALongRunShowsItsProgressWithTheBusyCursorAndEndsWithTheArrow)
{
    report_testing::makeManyRecords(8000);
    ProgressSeen progress;
    watchProgress(progress);
    const auto unwatch = qScopeGuard([] { reports::watchRecordsRead({}); });
    rt::scheduler::beginProgram(reports::LABELS39);
    ASSERT_TRUE(waitUntil([] { return progressText(PROGRESS_PCTTEXT) != nullptr; }));
    QWidget* window = visibleWindow("LABELS39$PROGRESSWINDOW");
    EXPECT_EQ(window->windowTitle(), "Printing");
    EXPECT_EQ(progressText(PROGRESS_USERSTRING)->text(), "");
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ASSERT_TRUE(waitUntil([] { return rt::scheduler::programEnded(); }, 60000));
    EXPECT_EQ(progress.fault, "");
    // 8000 records: a tenth of a percent every 8, from the first record
    // read; the last one read sees 99.9.
    const std::vector<int>& tenths = progress.tenths;
    ASSERT_EQ(tenths.size(), 1000u) << "the window did not show every tenth of the run";
    EXPECT_EQ(tenths.front(), 0);
    EXPECT_EQ(std::adjacent_find(tenths.begin(), tenths.end(), [](int a, int b) { return b != a + 1; }), tenths.end())
        << "the tenths were not shown in turn";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(visibleWindow("LABELS39$PROGRESSWINDOW"), nullptr);
    EXPECT_EQ(pages.size(), 297u); // 8000 labels, 27 a page
}

TEST_F(ReportTest, CancelStopsTheRunAndNothingOfItIsPrinted)
{
    report_testing::makeManyRecords(20000);
    rt::scheduler::beginProgram(reports::LABELS39);
    // Waits for a laid-out page as well as the window, so that Cancel has something to throw away
    // and the missing PDF means more than a run that had not begun.
    ASSERT_TRUE(waitUntil([this] { return progressText(PROGRESS_PCTTEXT) != nullptr && !pages.empty(); }));
    auto* cancel = visibleWindow("LABELS39$PROGRESSWINDOW")->findChild<QPushButton*>("?PROGRESS:CANCEL");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return rt::scheduler::programEnded(); }, 60000));
    // A whole run would give 741 pages; the integer division makes the limit 740, so a run that
    // went to its end fails here.
    EXPECT_LT(pages.size(), 20000u / 27);
    EXPECT_TRUE(pdfFiles().empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(data::ADRUSECOUNT, 0);
    EXPECT_FALSE(fileIsOpen());
}

// Another thread's window with a button, used while the labels print.
rt::WindowDefinition otherWindow()
{
    rt::WindowDefinition window;
    window.label = "OTHER$WINDOW";
    window.title = "Other";
    window.at = {200, 0, 100, 40};
    rt::ControlDefinition button;
    button.equate = "?PRESS";
    button.kind = rt::ControlKind::Button;
    button.at = {10, 10, 60, 14};
    button.text = "Press";
    window.controls = {button};
    return window;
}
const rt::WindowDefinition OTHER_WINDOW = otherWindow();

rt::Task<> otherThread()
{
    rt::Window window(OTHER_WINDOW);
    window.open();
    // Goes round once for each event until the window is done; only a press of the button is
    // counted, not the other events a window gets.
    while (co_await window.accept())
        if (window.event() == rt::Event::Accepted)
            ++seen.clicks;
}

rt::Task<> labelsBesideAnotherWindow()
{
    // Started on a thread of its own before the labels, so that its window does not belong to the
    // thread whose progress window is open.
    rt::start(otherThread, 25000);
    co_await reports::LABELS39();
}

TEST_F(ReportTest, AnotherThreadsWindowAnswersDuringTheRun)
{
    report_testing::makeManyRecords(20000);
    rt::scheduler::beginProgram(labelsBesideAnotherWindow);
    // Both windows have to be up before the click, or it would not fall within the run.
    ASSERT_TRUE(waitUntil([] { return progressText(PROGRESS_PCTTEXT) != nullptr && visibleWindow("OTHER$WINDOW"); }));
    auto* press = visibleWindow("OTHER$WINDOW")->findChild<QPushButton*>("?PRESS");
    ASSERT_TRUE(press->isEnabled());
    QTest::mouseClick(press, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return seen.clicks == 1; }));
    // The click has been counted by now, so a progress window still in sight shows that it was
    // handled during the run and not after it.
    EXPECT_NE(visibleWindow("LABELS39$PROGRESSWINDOW"), nullptr) << "the run ended before the click was handled";
    // Its own thread's windows are what the progress window blocks.
    EXPECT_TRUE(press->isEnabled());
}

} // namespace
