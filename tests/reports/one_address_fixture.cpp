/*
 * Drives the frame and the browse over five numbered addresses with real key presses and mouse
 * clicks, and collects what the prints leave. SetUp writes the address file and starts listening
 * to the notices; openBrowse must then run before a row is selected or a button of the browse
 * clicked. Each step waits for the windows to settle, and nextPdf waits for the file.
 */
#include "tests/reports/one_address_fixture.h"

#include "browse/browsebyname.h"
#include "runtime/report/report.h"
#include "runtime/threads/threads.h"
#include "runtime/windows/list_control.h"
#include "tests/support/frame_thread.h"
#include "tests/support/gui.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <algorithm>

namespace report_testing {

namespace fs = std::filesystem;
using testing_support::visibleWindow;
using testing_support::waitUntil;

void OneAddress::SetUp()
{
    ReportTest::SetUp();
    data_testing::makeAddressFile(numberedRecords(5));
    rt::tellPrintNotices([this](const std::string& notice) { notices.push_back(notice); });
}

void OneAddress::TearDown()
{
    // The listener set in SetUp holds this fixture's address, so it is taken away before the
    // fixture is destroyed.
    rt::tellPrintNotices({});
    ReportTest::TearDown();
}

void OneAddress::openBrowse()
{
    rt::start(testing_support::frameThread, 25000);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("TEST$FRAME") != nullptr; }));
    rt::start(browse::BROWSEBYNAME, 25000);
    // Five rows mean that the whole file is loaded, so the keys sent later find every row.
    ASSERT_TRUE(waitUntil([] { return list() && list()->view()->model()->rowCount() == 5; }));
    ASSERT_TRUE(testing_support::windowsSettled());
}

QWidget* OneAddress::browse()
{
    return visibleWindow("BROWSEBYNAME$BROWSEWINDOW");
}

rt::ListControl* OneAddress::list()
{
    // Null while the browse is not visible, which lets the waits call this repeatedly.
    return browse() ? dynamic_cast<rt::ListControl*>(browse()->findChild<QWidget*>("?LIST")) : nullptr;
}

QPushButton* OneAddress::button(QWidget* window, const char* equate)
{
    return window ? window->findChild<QPushButton*>(equate) : nullptr;
}

void OneAddress::selectRow(int row)
{
    ASSERT_TRUE(testing_support::windowsSettled());
    QTest::keyClick(list()->view(), Qt::Key_Home);
    // Home leads to row 1, so row 3 takes two presses.
    for (int down = 1; down < row; ++down) {
        ASSERT_TRUE(testing_support::windowsSettled());
        QTest::keyClick(list()->view(), Qt::Key_Down);
    }
    ASSERT_TRUE(testing_support::windowsSettled());
}

void OneAddress::click(QWidget* window, const char* equate)
{
    ASSERT_TRUE(testing_support::windowsSettled());
    QPushButton* pressed = button(window, equate);
    ASSERT_NE(pressed, nullptr) << equate;
    QTest::mouseClick(pressed, Qt::LeftButton);
}

fs::path OneAddress::nextPdf(size_t before)
{
    // The count must be exactly one more than before: 0 for a first print, 1 for the second.
    EXPECT_TRUE(waitUntil([&] { return pdfFiles().size() == before + 1; }));
    const std::vector<fs::path> files = pdfFiles();
    if (files.empty())
        return {};
    // The order of the files says nothing about their age, so the newest is found by its time of
    // writing.
    return *std::max_element(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return fs::last_write_time(a) < fs::last_write_time(b);
    });
}

} // namespace report_testing
