// The frame's six Report entries: each runs its labels on the frame's
// thread, the menu waits until the run returns, and the status bar tells
// where the labels went.

#include "runtime/report/print_notice.h"
#include "runtime/threads/scheduler.h"
#include "shell/procedures.h"
#include "tests/reports/pdf_reading.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/gui.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

using report_testing::ReportTest;
using testing_support::visibleWindow;
using testing_support::waitUntil;

using FrameRun = report_testing::FrameTest;

TEST_F(FrameRun, TheMenuWaitsForTheRunAndTheStatusBarTellsWhereThePdfIs)
{
    report_testing::makeManyRecords(20000);
    startFrame();
    choose("?ITEM15");
    ASSERT_TRUE(waitUntil([] { return visibleWindow("LABELS39$PROGRESSWINDOW"); }));
    EXPECT_FALSE(frame->menuBar()->isEnabled());
    choose("?ITEM18"); // not taken while the labels print
    ASSERT_TRUE(waitUntil([] { return !visibleWindow("LABELS39$PROGRESSWINDOW"); }, 60000));
    ASSERT_TRUE(waitUntil([this] { return frame->menuBar()->isEnabled(); }));
    // An entry kept for later would be under way now, or printed beside the first.
    ASSERT_TRUE(testing_support::windowsSettled());
    EXPECT_EQ(visibleWindow("LABEL412$PROGRESSWINDOW"), nullptr);

    const auto files = pdfFiles();
    ASSERT_EQ(files.size(), 1u);
    // Named as the menu names the report, not as the program calls it.
    EXPECT_EQ(files.front().filename().string().rfind("Labels 3 x 9 ", 0), 0u) << files.front();
    EXPECT_EQ(report_testing::pdfFacts(files.front()).pages, 741); // 20000 labels, 27 a page
    ASSERT_NE(notice(), nullptr);
    EXPECT_NE(notice()->toolTip().toStdString().find(files.front().string()), std::string::npos)
        << notice()->toolTip().toStdString();
    EXPECT_NE(notice()->text().toStdString().find("Labels 3 x 9"), std::string::npos);
}

TEST_F(FrameRun, EachEntryPrintsItsOwnLayout)
{
    data_testing::makeAddressFile(report_testing::numberedRecords(1));
    startFrame();
    const struct {
        const char* equate;
        const char* procedure;
        const char* file; // how its PDF file's name begins
    } entries[] = {
        {"?ITEM15", "LABELS39", "Labels 3 x 9 2"},
        {"?ITEM18", "LABEL412", "Label 4 x 12 2"},
        {"?ITEM16", "LABELSLAND75", "Labels Landscape 7 x 5 2"},
        {"?ITEM17", "LABEL37B", "Labels 3 x 7 Boxed 2"},
        {"?ITEM19", "LABEL38S", "Labels 3 x 8, suppress 2"},
        {"?ITEM22", "LABEL410C", "Labels 4 x 10 centered 2"},
    };
    size_t printed = 0;
    for (const auto& [equate, procedure, name] : entries) {
        SCOPED_TRACE(procedure);
        choose(equate);
        ASSERT_TRUE(waitUntil([&] { return pdfFiles().size() == printed + 1 && frame->menuBar()->isEnabled(); }));
        ++printed;
        bool found = false;
        for (const auto& file : pdfFiles())
            found |= file.filename().string().rfind(name, 0) == 0;
        EXPECT_TRUE(found);
        EXPECT_EQ(pages.back().orientation,
                  std::string(procedure) == "LABELSLAND75" ? rt::Orientation::Landscape : rt::Orientation::Portrait);
    }
    EXPECT_EQ(pages.size(), 6u);
}

} // namespace
