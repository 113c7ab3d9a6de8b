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
    testing_support::settle(200);
    EXPECT_EQ(visibleWindow("LABEL412$PROGRESSWINDOW"), nullptr);

    const auto files = pdfFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.front().filename().string().rfind("LABELS39 ", 0), 0u) << files.front();
    EXPECT_EQ(report_testing::pdfFacts(files.front()).pages, 741); // 20000 labels, 27 a page
    ASSERT_NE(notice(), nullptr);
    EXPECT_NE(notice()->toolTip().toStdString().find(files.front().string()), std::string::npos)
        << notice()->toolTip().toStdString();
    EXPECT_NE(notice()->text().toStdString().find("LABELS39"), std::string::npos);
}

TEST_F(FrameRun, EachEntryPrintsItsOwnLayout)
{
    data_testing::makeAddressFile(report_testing::numberedRecords(1));
    startFrame();
    const std::pair<const char*, const char*> entries[] = {
        {"?ITEM15", "LABELS39"}, {"?ITEM18", "LABEL412"}, {"?ITEM16", "LABELSLAND75"},
        {"?ITEM17", "LABEL37B"}, {"?ITEM19", "LABEL38S"}, {"?ITEM22", "LABEL410C"},
    };
    size_t printed = 0;
    for (const auto& [equate, procedure] : entries) {
        SCOPED_TRACE(procedure);
        choose(equate);
        ASSERT_TRUE(waitUntil([&] { return pdfFiles().size() == printed + 1 && frame->menuBar()->isEnabled(); }));
        ++printed;
        bool found = false;
        for (const auto& file : pdfFiles())
            found |= file.filename().string().rfind(std::string(procedure) + " ", 0) == 0;
        EXPECT_TRUE(found);
        EXPECT_EQ(pages.back().orientation,
                  std::string(procedure) == "LABELSLAND75" ? rt::Orientation::Landscape : rt::Orientation::Portrait);
    }
    EXPECT_EQ(pages.size(), 6u);
}

} // namespace
