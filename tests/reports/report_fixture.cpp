/*
 * Gives label runs a folder of their own and drives them from outside. SetUp points the
 * environment at that folder and collects each page laid out; a test then either runs one
 * procedure to its end or starts the whole program and works its menu. The functions at the end
 * make address records and look at the file and the pages. The environment has to be set before
 * the program starts, and the page observer must go before the fixture does.
 */
#include "tests/reports/report_fixture.h"

#include "runtime/files/keyed_file.h"
#include "runtime/report/preview.h"
#include "runtime/report/print_notice.h"
#include "runtime/report/print_settings.h"
#include "shell/procedures.h"
#include "runtime/report/report.h"
#include "runtime/threads/scheduler.h"
#include "tests/support/gui.h"

#include <QAction>
#include <QByteArray>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <gtest/gtest.h>


namespace report_testing {

void ReportTest::SetUp()
{
    AddressFolder::SetUp();
    std::filesystem::create_directories(folder() / "home");
    qputenv("HOME", QByteArray::fromStdString((folder() / "home").string()));
    // An inherited value would lead Qt to the user's own configuration, and with it to documents
    // outside the test's home.
    qunsetenv("XDG_CONFIG_HOME");
    placeLocationFor(folder() / "home");
    qunsetenv("XDG_DOCUMENTS_DIR");
    // No print system answers here unless a test starts one of its own.
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        qputenv("CUPS_SERVER", QByteArray::fromStdString((folder() / "no-cups.sock").string()));
    rt::observePages([this](const rt::Page& page) { pages.push_back(page); });
}

void ReportTest::TearDown()
{
    // The observer writes into this fixture, so it goes first; the base, set up first, is torn
    // down last.
    rt::observePages(nullptr);
    rt::scheduler::endProgram();
    AddressFolder::TearDown();
}

void ReportTest::run(rt::Procedure procedure, int milliseconds)
{
    rt::scheduler::beginProgram(procedure);
    // On a timeout the ASSERT leaves only this helper, and the calling test carries on with the
    // failure recorded.
    ASSERT_TRUE(testing_support::waitUntil([] { return rt::scheduler::programEnded(); }, milliseconds));
}

std::vector<std::filesystem::path> ReportTest::pdfFiles() const
{
    std::vector<std::filesystem::path> files;
    // A run that prints nothing may leave no such folder, and iterating a missing one throws. The
    // files come in no particular order.
    if (std::filesystem::exists(documents()))
        for (const auto& entry : std::filesystem::directory_iterator(documents()))
            if (entry.path().extension() == ".pdf")
                files.push_back(entry.path());
    return files;
}

void PreviewTest::SetUp()
{
    ReportTest::SetUp();
    rt::printSettings().setPreview(true);
}

rt::PreviewWindow* PreviewTest::previewWindow()
{
    return dynamic_cast<rt::PreviewWindow*>(testing_support::visibleWindow("PrintPreview"));
}

// Sets frame, which entry(), choose() and notice() dereference, so it has to be called before
// them.
void FrameTest::startFrame()
{
    using testing_support::visibleWindow;
    rt::scheduler::beginProgram(shell::programMain);
    ASSERT_TRUE(testing_support::waitUntil([] { return visibleWindow("INFO$WINDOW"); }));
    frame = qobject_cast<QMainWindow*>(visibleWindow("MAIN$APPFRAME"));
    ASSERT_NE(frame, nullptr);
    visibleWindow("INFO$WINDOW")->close();
    // choose() does nothing while the menu bar is disabled, so the start counts as done only once
    // it takes input.
    ASSERT_TRUE(testing_support::waitUntil(
        [this] { return frame->menuBar()->isEnabled() && entry("?HELPONHELP")->font().bold(); }));
}

QAction* FrameTest::entry(const char* equate) const
{
    return frame->findChild<QAction*>(equate);
}

void FrameTest::choose(const char* equate)
{
    if (frame->menuBar()->isEnabled())
        entry(equate)->trigger();
}

QLabel* FrameTest::notice() const
{
    return frame->findChild<QLabel*>(rt::PRINT_NOTICE_SECTION);
}

std::vector<data::AdrRecord> numberedRecords(int count)
{
    std::vector<data::AdrRecord> records;
    for (int number = 1; number <= count; ++number) {
        // Padding keeps name order equal to number order: 7 gives 1007, cut to "007". This holds
        // up to 999; 1000 would give "000".
        const std::string n = std::to_string(1000 + number).substr(1);
        records.push_back(data_testing::address("Name" + n, "Zusatz" + n, "Strasse" + n, "1" + n.substr(0, 4),
                                                "Ort" + n));
    }
    return records;
}

void makeManyRecords(int count)
{
    rt::createFile(data::ADR);
    rt::openFile(data::ADR, rt::access::SHARED_READ_WRITE);
    ASSERT_EQ(rt::errorCode(), 0) << rt::errorText();
    rt::beginTransaction(data::ADR);
    for (int number = 1; number <= count; ++number) {
        // Six digits here: 123 becomes "000123", and its postcode "00123".
        const std::string n = std::to_string(1000000 + number).substr(1);
        *data::ADR = data_testing::address("Name" + n, "Zusatz" + n, "Strasse" + n, n.substr(1), "Ort" + n);
        rt::addRecord(data::ADR);
    }
    rt::commitTransaction(data::ADR);
    ASSERT_EQ(rt::errorCode(), 0) << rt::errorText();
    rt::closeFile(data::ADR);
}

bool fileIsOpen()
{
    // Called only for the error code it leaves, which replaces the one before.
    rt::recordCount(data::ADR);
    return rt::errorCode() == 0;
}

std::vector<const rt::PageItem*> texts(const rt::Page& page)
{
    // The pointers lead into the page's own items, so the page must outlive them unchanged.
    std::vector<const rt::PageItem*> found;
    for (const rt::PageItem& item : page.items)
        if (item.kind == rt::PageItem::Kind::Text)
            found.push_back(&item);
    return found;
}

} // namespace report_testing
