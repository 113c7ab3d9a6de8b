// A list run of a few thousand addresses goes on while the frame starts a
// browse, which scrolls and changes an address meanwhile; the run prints
// every address all the same. An update form open meanwhile keeps what
// was typed into it.

#include "browse/browsebyname.h"
#include "data/adr.h"
#include "reports/reportbyname.h"
#include "runtime/files/keyed_file.h"
#include "runtime/threads/threads.h"
#include "runtime/windows/list_control.h"
#include "runtime/windows/window.h"
#include "runtime/windows/window_impl.h"
#include "tests/reports/pdf_reading.h"
#include "tests/reports/report_fixture.h"
#include "tests/reports/timer_gate.h"
#include "tests/support/frame_thread.h"
#include "tests/support/gui.h"
#include "tests/support/test_frame.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using report_testing::ReportTest;
using testing_support::visibleWindow;
using testing_support::waitUntil;

// Set when listRun finishes and polled by the tests. It outlives a single test, so it has to be
// cleared before a run is started.
bool runEnded = false;


rt::Task<> listRun()
{
    co_await reports::REPORTBYNAME();
    runEnded = true;
}

// Null until the browse window is visible and holds the list, so a test can poll it. Later uses
// follow the pointer unchecked and must come after that wait.
rt::ListControl* browseList()
{
    QWidget* browse = visibleWindow("BROWSEBYNAME$BROWSEWINDOW");
    return browse ? dynamic_cast<rt::ListControl*>(browse->findChild<QWidget*>("?LIST")) : nullptr;
}

// The browse and the form have handled every event they have.
bool browseSettled()
{
    // Only windows of the browse and the form are looked at, so a list run under way does not hold
    // this up, and with neither open it is true at once. An empty queue is not enough: the window
    // must also be waiting again, done with the last event.
    return waitUntil([] {
        for (rt::WindowImpl* window : rt::openWindows())
            if (window->definition.label.rfind("BROWSEBYNAME", 0) == 0 ||
                window->definition.label.rfind("UPDATEPROC", 0) == 0)
                if (!window->queue.empty() || !window->waiting)
                    return false;
        return true;
    });
}

// Reads row 0 of the list's model, which changes as the list scrolls. A key press shows there only
// after its events have been handled, so the browse has to settle first.
std::string firstShown()
{
    EXPECT_TRUE(browseSettled());
    return browseList()->view()->model()->index(0, 0).data().toString().toStdString();
}

TEST_F(ReportTest, ABrowseScrollsAndChangesWhileAListRunGoesOn)
{
    constexpr int records = 2000;
    report_testing::makeManyRecords(records);
    // Holds back the progress window's timer, so the run advances by the ticks given to it and
    // cannot end before the gate opens. It is set up before the run starts, so that no tick goes
    // by unheld.
    report_testing::TimerGate gate("REPORTBYNAME$PROGRESSWINDOW");
    runEnded = false;
    rt::start(testing_support::frameThread, 25000);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("TEST$FRAME") != nullptr; }));
    rt::start(listRun, 25000);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("REPORTBYNAME$PROGRESSWINDOW") != nullptr; }));
    gate.tick(10); // a quarter of the list printed, the rest to come

    rt::start(browse::BROWSEBYNAME, 25000);
    ASSERT_TRUE(waitUntil([] { return browseList() != nullptr; }));
    ASSERT_EQ(firstShown(), "Name000001");
    QTest::keyClick(browseList()->view(), Qt::Key_PageDown);
    EXPECT_NE(firstShown(), "Name000001");
    // The last addresses, which the run has not reached yet.
    QTest::keyClick(browseList()->view(), Qt::Key_End);
    EXPECT_NE(firstShown(), "Name000001");
    QTest::keyClick(browseList()->view(), Qt::Key_Return); // the default button: Change
    ASSERT_TRUE(waitUntil([] { return visibleWindow("UPDATEPROC$FORMWINDOW") != nullptr; }));
    QWidget* form = visibleWindow("UPDATEPROC$FORMWINDOW");
    auto* street = form->findChild<QLineEdit*>("?ADR:STRASSE");
    // Serves the failure message only; the PDF is searched for the added word alone.
    const QString changed = street->text() + " Hof";
    street->setFocus();
    QTest::keyClicks(street, " Hof");
    QTest::mouseClick(form->findChild<QPushButton*>("?OK"), Qt::LeftButton);
    // The gate stays shut until the form has closed, so the change is made before the run moves on
    // towards that address.
    ASSERT_TRUE(waitUntil([] { return visibleWindow("UPDATEPROC$FORMWINDOW") == nullptr; }));
    // Has to be checked before the gate opens: if the run were already over, the scrolling and the
    // change would not have happened beside it.
    EXPECT_FALSE(runEnded) << "the run waited for its clock all along";

    gate.open();
    ASSERT_TRUE(waitUntil([] { return runEnded; }, 60000));
    ASSERT_EQ(pdfFiles().size(), 1u);
    int names = 0;
    bool changeStored = false;
    for (const auto& word : report_testing::pdfWords(pdfFiles().front())) {
        // The comparison adds 1 for a word that starts with "Name", so an address left out or
        // printed twice moves the total away from 2000. The blank typed before "Hof" makes it a
        // word of its own, which the next line can compare whole.
        names += word.text.rfind("Name", 0) == 0;
        changeStored = changeStored || word.text == "Hof";
    }
    EXPECT_EQ(names, records);
    EXPECT_TRUE(changeStored) << "the change came before the run reached that address: " << changed.toStdString();
}

TEST_F(ReportTest, AnUpdateFormOnAnotherThreadKeepsWhatWasTypedThroughAWholeRun)
{
    constexpr int records = 500;
    report_testing::makeManyRecords(records);
    runEnded = false;
    rt::start(testing_support::frameThread, 25000);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("TEST$FRAME") != nullptr; }));
    rt::start(browse::BROWSEBYNAME, 25000);
    ASSERT_TRUE(waitUntil([] { return browseList() != nullptr; }));
    ASSERT_TRUE(browseSettled());
    QWidget* browse = visibleWindow("BROWSEBYNAME$BROWSEWINDOW");
    QTest::mouseClick(browse->findChild<QPushButton*>("?INSERT"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("UPDATEPROC$FORMWINDOW") != nullptr; }));
    QWidget* form = visibleWindow("UPDATEPROC$FORMWINDOW");
    auto* name = form->findChild<QLineEdit*>("?ADR:NAME");
    name->setFocus();
    // Typed but not yet stored when the run starts, so this text exists only in the form while the
    // run reads the 500 addresses.
    QTest::keyClicks(name, "Zuletzt, Zora");

    // The list reads every address into its own buffer meanwhile.
    rt::start(listRun, 25000);
    ASSERT_TRUE(waitUntil([] { return runEnded; }, 60000));
    EXPECT_EQ(name->text().toStdString(), "Zuletzt, Zora");
    QTest::mouseClick(form->findChild<QPushButton*>("?OK"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("UPDATEPROC$FORMWINDOW") == nullptr; }));
    ASSERT_TRUE(browseSettled());

    rt::openFile(data::ADR, rt::access::SHARED_READ_WRITE); // 52: the browse has it open
    // The name goes into the record as the key to look for; readNext then fetches the first
    // address from that place on. It might be a different one, so the name is compared as well as
    // the error code.
    data::ADR->NAME = "Zuletzt, Zora";
    rt::setToKey(data::ADR.KEY_NAME);
    rt::readNext(data::ADR);
    EXPECT_EQ(rt::errorCode(), 0);
    EXPECT_EQ(data::ADR->NAME.clip(), "Zuletzt, Zora") << "the form stored what was typed, not a listed address";
    // Only the name was typed, so a street here would have come from an address the run had read.
    EXPECT_TRUE(data::ADR->STRASSE.isBlank());
    int names = 0;
    for (const auto& word : report_testing::pdfWords(pdfFiles().front()))
        names += word.text.rfind("Name", 0) == 0;
    // The new address is not among these: it was stored after the run had ended, and its name does
    // not start with "Name".
    EXPECT_EQ(names, records);
}

} // namespace
