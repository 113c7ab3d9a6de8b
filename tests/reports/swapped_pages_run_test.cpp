// The runs through the address file over a file of 5,000 addresses with two
// pages of its name key swapped, every read seeking the key afresh as the
// first read after each wait does: each run either prints or writes every
// address, or fails with the damaged file's error and prints and writes
// nothing; none ends short as if at the end of the file.

#include "duplicates/file_search.h"
#include "exchange/export.h"
#include "reports/labels.h"
#include "reports/reportbyname.h"
#include "reports/sheet_run.h"
#include "runtime/files/keyed_file.h"
#include "runtime/files/shared_reads.h"
#include "runtime/windows/window.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/gui.h"
#include "tests/support/swapped_pages.h"

#include <QMessageBox>
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <string>
#include <tuple>

namespace {

using report_testing::ReportTest;
using testing_support::LeafPage;

constexpr long ADDRESSES = 5000;

// What a run did: how many addresses it printed or wrote, whether it
// failed with the damaged file's error, and whether it left output.
struct Outcome {
    long read = 0;
    bool failedDamaged = false;
    bool output = false;
};

class SwappedPagesRun;

struct Run {
    const char* name;
    std::function<Outcome(SwappedPagesRun&)> run;
};

void PrintTo(const Run& run, std::ostream* out)
{
    *out << run.name;
}

struct Swap {
    const char* what;
    LeafPage one;
    LeafPage other;
};

void PrintTo(const Swap& swap, std::ostream* out)
{
    *out << swap.what;
}

bool malformed(const std::string& text)
{
    return text.find("malformed") != std::string::npos;
}

class SwappedPagesRun : public ReportTest, public ::testing::WithParamInterface<std::tuple<Run, Swap>> {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        rt::timersAtOnce(true); // the runs' pace is for the eye
        rt::files::setLongestSharedRead(std::chrono::milliseconds(0));
    }
    void TearDown() override
    {
        rt::files::setLongestSharedRead(std::chrono::milliseconds(50));
        rt::timersAtOnce(false);
        ReportTest::TearDown();
    }

public:
    // A print run in the program: the addresses laid out on its pages.
    Outcome printed(rt::Procedure procedure)
    {
        run(procedure);
        Outcome outcome;
        for (const rt::Page& page : pages)
            for (const rt::PageItem* item : report_testing::texts(page))
                outcome.read += item->text.starts_with("Name0");
        for (QMessageBox* box : testing_support::messageBoxes())
            outcome.failedDamaged = outcome.failedDamaged ||
                                    (box->text().contains("the address file cannot be read") &&
                                     malformed(box->text().toStdString()));
        outcome.output = !pdfFiles().empty();
        return outcome;
    }

    // An export as the batch program runs it, outside procedure threads.
    static Outcome exported(exchange::Format format)
    {
        rt::openFile(data::ADR, rt::access::SHARED_READ);
        exchange::ExportOptions options;
        options.format = format;
        std::string written;
        const exchange::ExportResult result = exchange::exportAddresses(options, [&written](std::string_view piece) {
            written += piece;
            return true;
        });
        Outcome outcome{result.exported, result.readFailed && malformed(rt::driverErrorText()),
                        !result.readFailed && !written.empty()};
        rt::closeFile(data::ADR);
        return outcome;
    }

    static Outcome duplicatesSought()
    {
        rt::openFile(data::ADR, rt::access::SHARED_READ);
        duplicates::FileSearch search;
        while (search.step()) {
        }
        Outcome outcome{search.searched(), search.failed() && malformed(rt::driverErrorText()),
                        search.finished() && !search.failed()};
        rt::closeFile(data::ADR);
        return outcome;
    }
};

// A sheet of 3 × 10 labels on A4.
rt::Sheet sheetOfThirty()
{
    using rt::Length;
    rt::Sheet sheet;
    sheet.brand = "Test";
    sheet.part = "Thirty";
    sheet.paper = "A4";
    sheet.paperWidth = Length::millimetres(210);
    sheet.paperHeight = Length::millimetres(297);
    sheet.width = Length::millimetres(635) / 10;
    sheet.height = Length::millimetres(254) / 10;
    sheet.margin = Length::millimetres(1);
    sheet.grids = {{3, 10, Length::millimetres(7), Length::millimetres(215) / 10, Length::millimetres(66),
                    Length::millimetres(254) / 10}};
    return sheet;
}

TEST_P(SwappedPagesRun, PrintsEveryAddressOrNothing)
{
    const auto& [run, swap] = GetParam();
    report_testing::makeManyRecords(ADDRESSES);
    testing_support::swapPages(file(), swap.one, swap.other);

    const Outcome outcome = run.run(*this);
    if (outcome.failedDamaged) {
        EXPECT_FALSE(outcome.output) << "nothing is printed or written of a run that failed";
        return;
    }
    EXPECT_EQ(outcome.read, ADDRESSES) << "the run ended short as at the end of the file";
    EXPECT_TRUE(outcome.output);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SwappedPagesRun,
    ::testing::Combine(
        ::testing::Values(
            Run{"Labels 3 x 9", [](SwappedPagesRun& test) { return test.printed(reports::LABELS39); }},
            Run{"Labels on a sheet",
                [](SwappedPagesRun& test) {
                    reports::chooseSheet(sheetOfThirty(), {});
                    return test.printed(reports::printOnChosenSheet);
                }},
            Run{"Report by Name", [](SwappedPagesRun& test) { return test.printed(reports::REPORTBYNAME); }},
            Run{"Export as CSV", [](SwappedPagesRun&) { return SwappedPagesRun::exported(exchange::Format::Csv); }},
            Run{"Export as vCard",
                [](SwappedPagesRun&) { return SwappedPagesRun::exported(exchange::Format::Vcard); }},
            Run{"Duplicates", [](SwappedPagesRun&) { return SwappedPagesRun::duplicatesSought(); }}),
        ::testing::Values(Swap{"two leaves far apart", {"KEY_NAME", 3}, {"KEY_NAME", -4}},
                          Swap{"two neighbouring leaves", {"KEY_NAME", 9}, {"KEY_NAME", 10}},
                          Swap{"the first and the last leaf", {"KEY_NAME", 0}, {"KEY_NAME", -1}})),
    [](const auto& info) {
        std::string name = std::get<0>(info.param).name;
        std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
        return name + "_Swap" + std::to_string(info.index % 3);
    });

} // namespace
