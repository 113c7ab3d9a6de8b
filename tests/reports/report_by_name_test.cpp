// The address list: printed in batches of 25 on the progress window's timer
// events, ended by the event that reads past the last address or by
// Cancel; read back from its PDF. The test is the clock: it lets the
// window's timer through one tick at a time.

#include "data/adr.h"
#include "data/globals.h"
#include "definitions/progress_windows.h"
#include "definitions/reportbyname_report.h"
#include "reports/reportbyname.h"
#include "runtime/windows/message_box.h"
#include "runtime/threads/scheduler.h"
#include "runtime/windows/window_impl.h"
#include "tests/reports/pdf_reading.h"
#include "tests/reports/report_fixture.h"
#include "tests/reports/timer_gate.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using report_testing::ReportTest;
using report_testing::TimerGate;
using testing_support::visibleWindow;
using testing_support::waitUntil;

const QString PROGRESS = "REPORTBYNAME$PROGRESSWINDOW";

// Empty while a list run is under way and set when it has ended, so the tests wait on it. start()
// must clear it, or the result of the previous test would count as the end of this run.
std::optional<int> response;

// Clears the global response first, so that what is copied at the end comes from this run and not
// from an earlier one.
rt::Task<> listRun()
{
    data::GLOBALRESPONSE = 0;
    co_await reports::REPORTBYNAME();
    response = data::GLOBALRESPONSE;
}

class ListReport : public ReportTest {
protected:
    void start()
    {
        response.reset();
        rt::scheduler::beginProgram(listRun);
        // A run without addresses may end before its window is ever seen, so the end of the run
        // counts as started too.
        ASSERT_TRUE(waitUntil([] { return visibleWindow(PROGRESS) != nullptr || response.has_value(); }));
        ASSERT_TRUE(waiting());
        shown = percentage();
    }

    // The progress window has handled every event it has: it waits.
    bool waiting()
    {
        // An empty queue alone is not enough, since the last event may still be in progress; the
        // window must also be waiting. A run that has ended counts as waiting, or the wait would
        // run to its timeout.
        return waitUntil([] {
            if (response)
                return true;
            for (rt::WindowImpl* window : rt::openWindows())
                if (window->definition.label == PROGRESS.toStdString())
                    return window->queue.empty() && window->waiting;
            return false;
        });
    }

    // One timer event; the percentage text once it is handled.
    std::string tick()
    {
        // Returns once the text differs from the last look or the run has ended. It suits only
        // ticks that do one of the two; any other would run out the wait and fail.
        gate.tick();
        EXPECT_TRUE(waitUntil([this] { return response.has_value() || percentage() != shown; }));
        EXPECT_TRUE(waiting());
        shown = percentage();
        return shown;
    }

    // Finds the label by its equate property. The result is empty when the window is not visible,
    // which also differs from any percentage seen before.
    static std::string percentage()
    {
        QWidget* window = visibleWindow(PROGRESS);
        if (!window)
            return {};
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->property("equate").toInt() == defs::REPORTBYNAME_PROGRESSWINDOW_EQUATES::PROGRESS_PCTTEXT)
                return label->text().toStdString();
        return {};
    }

    // Counts the items that begin with "Name" on the pages seen by the fixture. The test addresses
    // have such a text once per block, so this is the number of addresses printed.
    int blocksPrinted() const
    {
        int blocks = 0;
        for (const rt::Page& page : pages)
            for (const rt::PageItem& item : page.items)
                blocks += item.text.rfind("Name", 0) == 0;
        return blocks;
    }

    TimerGate gate{PROGRESS};
    std::string shown; // the percentage text as the last look found it
};

// The percentage counts records read, one ahead of those printed: 1 of 60 is 1.6%, 26 of 60 is
// 43.3% and 51 of 60 is 85.0%. The third event prints the last ten and reads past the end.
TEST_F(ListReport, SixtyAddressesPrintInBatchesOf25_25And10)
{
    data_testing::makeAddressFile(report_testing::numberedRecords(60));
    start();
    EXPECT_EQ(shown, "  1.6% Erledigt") << "the first address is read when the window opens";
    EXPECT_EQ(tick(), " 43.3% Erledigt"); // 25 printed, the 26th in hand
    EXPECT_FALSE(response.has_value());
    EXPECT_EQ(tick(), " 85.0% Erledigt"); // 50 printed
    EXPECT_FALSE(response.has_value());
    gate.tick();
    ASSERT_TRUE(waitUntil([] { return response.has_value(); }));
    EXPECT_EQ(*response, data::RESPONSE_COMPLETED);
    EXPECT_EQ(blocksPrinted(), 60);
    EXPECT_EQ(pdfFiles().size(), 1u);
}

// The event that prints the 25th address also reads past the end, so a full last batch needs no
// further event to finish the run.
TEST_F(ListReport, TwentyFiveAddressesPrintInOneTimerEvent)
{
    data_testing::makeAddressFile(report_testing::numberedRecords(25));
    start();
    for (int k = 0; k < 3; ++k)
        gate.tick(); // a tick due after the end prints nothing
    ASSERT_TRUE(waitUntil([] { return response.has_value(); }));
    EXPECT_EQ(*response, data::RESPONSE_COMPLETED);
    EXPECT_EQ(blocksPrinted(), 25);
}

TEST_F(ListReport, CancelAfterTheFirstBatchLeaves25Printed)
{
    data_testing::makeAddressFile(report_testing::numberedRecords(60));
    start();
    EXPECT_EQ(tick(), " 43.3% Erledigt");
    QTest::mouseClick(visibleWindow(PROGRESS)->findChild<QPushButton*>("?PROGRESS:CANCEL"), Qt::LeftButton);
    // A timer event after the click, which would print a second batch if Cancel had not taken
    // hold.
    gate.tick();
    ASSERT_TRUE(waitUntil([] { return response.has_value(); }));
    EXPECT_EQ(*response, data::RESPONSE_CANCELLED);
    EXPECT_EQ(blocksPrinted(), 25);
    const auto words = report_testing::pdfWords(pdfFiles().at(0));
    int names = 0;
    for (const auto& word : words)
        names += word.text.rfind("Name", 0) == 0;
    EXPECT_EQ(names, 25) << "the PDF holds what was printed before Cancel";
}

// The run reports CANCELLED although nobody pressed Cancel, and it leaves neither a page nor a
// PDF. start() passes because the response is already set.
TEST_F(ListReport, AnEmptyFileClosesAtOnceAndPrintsNothing)
{
    data_testing::makeAddressFile({});
    start();
    ASSERT_TRUE(waitUntil([] { return response.has_value(); }));
    EXPECT_EQ(*response, data::RESPONSE_CANCELLED);
    EXPECT_TRUE(pages.empty());
    EXPECT_TRUE(pdfFiles().empty());
    EXPECT_EQ(visibleWindow(PROGRESS), nullptr);
}

TEST_F(ListReport, BlocksHoldNameStreetPostalCodeAndCityWhereDefined)
{
    auto records = report_testing::numberedRecords(2);
    // In UTF-8 these 40 characters take 48 bytes, so a field cut by bytes would lose the end of
    // the name.
    records[1].NAME = "Ölmühle Äßling-Übersee Großhandel für Öl"; // all 40 characters
    data_testing::makeAddressFile(records);
    start();
    gate.tick();
    ASSERT_TRUE(waitUntil([] { return response.has_value(); }));
    const auto words = report_testing::pdfWords(pdfFiles().at(0));
    std::string all;
    // The space after each word lets a name of several words be found as one text.
    for (const auto& word : words)
        all += word.text + " ";
    EXPECT_EQ(all.find("Zusatz"), std::string::npos) << "the addition line is not printed";
    EXPECT_NE(all.find("Ölmühle Äßling-Übersee Großhandel für Öl "), std::string::npos) << all;

    // One inch from the left, two from the top; lines 0.2 inch apart, blocks 0.8.
    constexpr double inch = 25.4;
    const std::string first[] = {"Name001", "Strasse001", "1001", "Ort001"};
    for (int line = 0; line < 4; ++line) {
        const report_testing::PdfWord* word = nullptr;
        for (const auto& candidate : words)
            if (candidate.text == first[line])
                word = &candidate;
        ASSERT_NE(word, nullptr) << first[line];
        EXPECT_NEAR(word->xMin, inch, 0.2) << first[line];
        EXPECT_NEAR(word->yMin, 2 * inch + line * 0.2 * inch, 0.2) << first[line];
    }
    const report_testing::PdfWord* second = nullptr;
    for (const auto& candidate : words)
        if (candidate.text == "Ölmühle")
            second = &candidate;
    ASSERT_NE(second, nullptr);
    // The block height is in thousandths of an inch, hence the division before the conversion to
    // millimetres.
    EXPECT_NEAR(second->yMin, 2 * inch + defs::REPORTBYNAME_BLOCK_HEIGHT / 1000.0 * inch, 0.2);
}

// --- list runs beside other threads, with the window's own timer ---

int runsEnded = 0;
// Counts finished runs instead of keeping a response, since two runs at once would overwrite a
// single one.
rt::Task<> countedListRun()
{
    co_await reports::REPORTBYNAME();
    ++runsEnded;
}

std::string otherThreadsName;
bool otherThreadMayGo = false;
// Fills its own address buffer, then stays behind a message box while the lists read the same
// file. If the buffer were shared, the name read back at the end would be one from the list.
rt::Task<> threadWithAnAddressOfItsOwn()
{
    data::ADR->NAME = "Eigen, Erna";
    while (!otherThreadMayGo)
        co_await rt::message("Waiting", "Other", rt::Icon::Question, rt::button::OK, rt::button::OK);
    otherThreadsName = data::ADR->NAME.clip();
}

int namesIn(const std::filesystem::path& pdf)
{
    int names = 0;
    for (const auto& word : report_testing::pdfWords(pdf))
        names += word.text.rfind("Name", 0) == 0;
    return names;
}

TEST_F(ReportTest, TwoListRunsAtOnceEachPrintTheWholeListAndLeaveOtherBuffersAlone)
{
    report_testing::makeManyRecords(300);
    runsEnded = 0;
    otherThreadMayGo = false;
    rt::start(threadWithAnAddressOfItsOwn, 25000);
    // The open box shows that the name is already in the buffer; only then may the list runs
    // start.
    ASSERT_TRUE(waitUntil([] { return !testing_support::messageBoxes().empty(); }));
    rt::start(countedListRun, 25000);
    rt::start(countedListRun, 25000);
    ASSERT_TRUE(waitUntil([] { return runsEnded == 2; }, 60000));
    // Must be set before the box is answered, or the thread would loop and put up another one.
    otherThreadMayGo = true;
    ASSERT_TRUE(testing_support::answerMessageBox(rt::button::OK, "Waiting"));
    ASSERT_TRUE(waitUntil([] { return !otherThreadsName.empty(); }));
    EXPECT_EQ(otherThreadsName, "Eigen, Erna");

    const auto files = pdfFiles();
    ASSERT_EQ(files.size(), 2u) << "each run a PDF of its own";
    // 300 names in each file show that neither run took records from the other; with a shared
    // position in the file the lists would have gaps.
    for (const auto& file : files)
        EXPECT_EQ(namesIn(file), 300) << file;
}

} // namespace
