// What Print Setup's Labels page changes in a run: the printer's offset
// moves everything printed, a run starts at the kept position of its sheet
// and, when a printer took its pages, keeps the next free one; the settings
// outlive the program; bad values and a damaged settings file are refused.

#include "definitions/label_reports.h"
#include "reports/labels.h"
#include "runtime/report/print_settings.h"
#include "runtime/report/printer.h"
#include "tests/reports/pdf_reading.h"
#include "tests/reports/private_cups.h"
#include "tests/reports/report_fixture.h"
#include "runtime/threads/scheduler.h"
#include "runtime/windows/events.h"
#include "tests/support/gui.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using report_testing::PdfWord;
using report_testing::ReportTest;
using rt::Length;

// Runs label reports under chosen print settings and checks where the output lands: on the
// collected pages, among the words of the PDF and in a rendered raster of it. The settings sit in
// the program-wide rt::printSettings(), which a run reads at its start and changes after a printer
// took its pages, so tests set them before the run and compare them afterwards. What reaches the
// settings file is checked by loading it into a second PrintSettings, and once by starting this
// test program again. LabelSettingsOnPrinter adds a private print system for the cases that need
// real queues.
constexpr rt::PrinterOffset OFFSET{15, -20}; // 1.5 mm right, 2.0 mm up

// The run's pages and PDF, with the offset kept for PDF files.
struct Printed {
    std::vector<rt::Page> pages;
    // Stays empty when the run wrote no new file, which printRun reports as a failure.
    std::filesystem::path pdf;
};

class LabelSettings : public ReportTest {
protected:
    // Each from the first place of a fresh sheet.
    Printed printRun(rt::Procedure procedure, const rt::ReportDefinition& report, rt::PrinterOffset offset)
    {
        // Offsets are kept per printer name, and FILE_OUTPUT is the entry for runs that end in a
        // PDF file.
        EXPECT_TRUE(rt::printSettings().setOffset(rt::FILE_OUTPUT, offset));
        EXPECT_TRUE(rt::printSettings().setStartLabel(report, 1));
        // Both runs of a comparison write to the same place and the first PDF is still needed, so
        // the new file is found as the one not listed before the run.
        const auto before = pdfFiles();
        // Drops the pages of an earlier run, so that the copy taken below holds this run's alone.
        pages.clear();
        run(procedure);
        rt::scheduler::endProgram();
        Printed printed{pages, {}};
        for (const auto& file : pdfFiles())
            if (std::find(before.begin(), before.end(), file) == before.end())
                printed.pdf = file;
        EXPECT_FALSE(printed.pdf.empty());
        return printed;
    }
};

TEST_F(LabelSettings, TheOffsetMovesEveryLineAndFrameByExactlyThatAndTheDefaultByNothing)
{
    data_testing::makeAddressFile(report_testing::numberedRecords(22)); // a full page and one label
    const Printed plain = printRun(reports::LABEL37B, defs::LABEL37B_REPORT, {});
    const Printed moved = printRun(reports::LABEL37B, defs::LABEL37B_REPORT, OFFSET);

    // The defaults put the labels where the layout has them: frame i at its grid place.
    ASSERT_EQ(plain.pages.size(), 2u);
    int frames = 0;
    for (const rt::PageItem& item : plain.pages[0].items)
        if (item.kind == rt::PageItem::Kind::Box) {
            // Frames come row by row, three to a row: with frames at 4, the fifth is in column 1
            // of row 1, at 66 mm across and 40 mm down.
            EXPECT_EQ(item.at.x, Length::millimetres(66 * (frames % 3)));
            EXPECT_EQ(item.at.y, Length::millimetres(40 * (frames / 3)));
            ++frames;
        }
    EXPECT_EQ(frames, 21);

    // Equal counts are asserted before the loops, which use one index for both runs.
    ASSERT_EQ(moved.pages.size(), plain.pages.size());
    for (size_t page = 0; page < plain.pages.size(); ++page) {
        ASSERT_EQ(moved.pages[page].items.size(), plain.pages[page].items.size());
        for (size_t i = 0; i < plain.pages[page].items.size(); ++i) {
            const rt::PageItem& was = plain.pages[page].items[i];
            const rt::PageItem& is = moved.pages[page].items[i];
            // The 15 tenths of OFFSET are 1.5 mm, written as half of 3 mm; these lengths are
            // compared exactly, without a tolerance.
            EXPECT_EQ(is.at.x, was.at.x + Length::millimetres(3) / 2) << "page " << page + 1 << " item " << i;
            EXPECT_EQ(is.at.y, was.at.y - Length::millimetres(2)) << "page " << page + 1 << " item " << i;
            EXPECT_EQ(is.at.width, was.at.width);
            EXPECT_EQ(is.at.height, was.at.height);
            EXPECT_EQ(is.text, was.text);
        }
    }

    // The real PDF: every word moves so.
    const std::vector<PdfWord> plainWords = report_testing::pdfWords(plain.pdf);
    const std::vector<PdfWord> movedWords = report_testing::pdfWords(moved.pdf);
    // Five words for each of the 22 labels; with equal counts the loop can pair the words of both
    // files by index.
    ASSERT_EQ(plainWords.size(), 22u * 5);
    ASSERT_EQ(movedWords.size(), plainWords.size());
    for (size_t i = 0; i < plainWords.size(); ++i) {
        EXPECT_EQ(movedWords[i].text, plainWords[i].text);
        // Word boxes are floating-point positions read back from the PDF, hence a tolerance here
        // where the pages above needed none.
        EXPECT_NEAR(movedWords[i].xMin - plainWords[i].xMin, 1.5, 0.02) << plainWords[i].text;
        EXPECT_NEAR(movedWords[i].yMin - plainWords[i].yMin, -2.0, 0.02) << plainWords[i].text;
    }
    // And the frames: the right edge of the right column and the bottom
    // edge of the last row, as the paper shows them.
    const auto edges = [](const std::filesystem::path& pdf) {
        // 508 dots per inch are exactly 20 pixels a millimetre, so a pixel is 0.05 mm and the
        // tolerance of 0.1 mm below is two pixels.
        const report_testing::PdfRaster raster = report_testing::pdfRaster(pdf, 1, 508);
        EXPECT_GT(raster.width, 0);
        int right = 0;
        for (int x = 0; x < raster.width; ++x)
            right = raster.dark(x, raster.pixel(60)) ? x : right;
        int bottom = 0;
        // The same down the column 50 mm across, inside the first column of labels, ending at the
        // bottom edge of the last row.
        for (int y = 0; y < raster.height; ++y)
            bottom = raster.dark(raster.pixel(50), y) ? y : bottom;
        // One is added to get the far side of the last dark pixel: pixel 3959 ends at 3960 / 20 =
        // 198 mm.
        return std::pair{raster.millimetres(right + 1), raster.millimetres(bottom + 1)};
    };
    const auto [plainRight, plainBottom] = edges(plain.pdf);
    const auto [movedRight, movedBottom] = edges(moved.pdf);
    // Three columns of 66 mm end at 198 mm, and seven rows of 40 mm at 280 mm.
    EXPECT_NEAR(plainRight, 198, 0.1);
    EXPECT_NEAR(plainBottom, 280, 0.1);
    EXPECT_NEAR(movedRight - plainRight, 1.5, 0.1);
    EXPECT_NEAR(movedBottom - plainBottom, -2.0, 0.1);
}

TEST_F(LabelSettings, StartAtFiveLeavesTheFirstFourPlacesEmptyAndFillsTheRestInOrder)
{
    // Start labels count from 1, so 5 skips four places; of the 30 records, 23 fit on the first
    // sheet of 27 and 7 go to the second.
    ASSERT_TRUE(rt::printSettings().setStartLabel(defs::LABELS39_REPORT, 5));
    data_testing::makeAddressFile(report_testing::numberedRecords(30));
    run(reports::LABELS39);

    ASSERT_EQ(pages.size(), 2u);
    const auto onFirst = report_testing::texts(pages[0]);
    // Four text lines a label; a skipped place adds no text, so the count alone shows that nothing
    // was printed there.
    ASSERT_EQ(onFirst.size(), 23u * 4); // places 5 to 27
    for (size_t label = 0; label < 23; ++label) {
        const int place = static_cast<int>(label) + 4; // from 0
        const rt::PageItem& name = *onFirst[label * 4];
        // Adding 1000 and dropping the first digit pads the number to three places: label 0 gives
        // 1001 and so "Name001".
        EXPECT_EQ(name.text, "Name" + std::to_string(1001 + label).substr(1));
        // Label 0 is at place 4, column 1 of row 1: 65 + 4 = 69 mm across and 31 + 3 = 34 mm down,
        // the 4 and 3 being the name's place within its label.
        EXPECT_EQ(name.at.x, Length::millimetres(65 * (place % 3) + 4)) << name.text;
        EXPECT_EQ(name.at.y, Length::millimetres(31 * (place / 3) + 3)) << name.text;
    }
    const auto onSecond = report_testing::texts(pages[1]);
    ASSERT_EQ(onSecond.size(), 7u * 4);
    EXPECT_EQ(onSecond[0]->text, "Name024");
    EXPECT_EQ(onSecond[0]->at.x, Length::millimetres(4)) << "later sheets start at their first place";
    EXPECT_EQ(onSecond[0]->at.y, Length::millimetres(3));

    const auto words = report_testing::pdfWords(pdfFiles().front());
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.front().text, "Name001");
    EXPECT_NEAR(words.front().xMin, 65 + 4, 0.2);
    EXPECT_NEAR(words.front().yMin, 31 + 3, 0.2);
}

// Label runs on a print system of the test's own.
using LabelSettingsOnPrinter = report_testing::WithPrivateCups<LabelSettings>;

TEST_F(LabelSettingsOnPrinter, TheNextFreePlaceOnTheLastSheetIsOfferedForTheNextRun)
{
    struct Case {
        int records;
        int start;
        int next;
    };
    ASSERT_TRUE(cups->addQueue("Etiketten", true));
    // With 27 places a sheet, next is (start - 1 + records) % 27 + 1. Three records from 26 take
    // 26, 27 and place 1 of a new sheet, so 2 is next; 27 from 1 fill the sheet exactly and give 1
    // again; no records leave 5 at 5.
    for (const Case c : {Case{28, 1, 2}, Case{27, 1, 1}, Case{3, 26, 2}, Case{1, 7, 8}, Case{0, 5, 5}}) {
        SCOPED_TRACE(std::to_string(c.records) + " records from " + std::to_string(c.start));
        data_testing::removeAddressFile();
        data_testing::makeAddressFile(report_testing::numberedRecords(c.records));
        // Set anew for each case, because a run that printed has put the start back to 1.
        ASSERT_TRUE(rt::printSettings().setStartLabel(defs::LABELS39_REPORT, c.start));
        rt::printSettings().save(); // as Print Setup does when accepted
        run(reports::LABELS39);
        rt::scheduler::endProgram();
        EXPECT_EQ(rt::printSettings().offeredLabel(defs::LABELS39_REPORT), c.next);
        // Until the user takes the offer, the next run starts a fresh sheet;
        // a run that printed nothing leaves the start as it was.
        const int start = c.records > 0 ? 1 : c.start;
        EXPECT_EQ(rt::printSettings().startLabel(defs::LABELS39_REPORT), start);
        // A separate object sees only the file, so this shows that the run saved the new offer
        // itself.
        rt::PrintSettings saved;
        saved.load();
        EXPECT_EQ(saved.offeredLabel(defs::LABELS39_REPORT), c.next) << "kept in the file";
        EXPECT_EQ(saved.startLabel(defs::LABELS39_REPORT), start);
        // Starts and offers are kept per layout; nothing here set one for this layout, so it still
        // answers with the default of 1.
        EXPECT_EQ(saved.offeredLabel(defs::LABEL412_REPORT), 1) << "other layouts keep theirs";
        EXPECT_FALSE(saved.hasOffer(defs::LABEL412_REPORT));
    }
}

// Only paper that a printer took uses up the sheet: a PDF file, the file
// chosen in Print Setup and a job the printer refused leave the start for
// the run that will print on the sheet.
TEST_F(LabelSettingsOnPrinter, OnlyARunAPrinterTookUsesUpItsStart)
{
    enum class To { Printer, NoPrinter, ChosenFile, RefusingPrinter };
    struct Case {
        const char* what;
        To to;
        bool usesSheet;
    };
    // In this order: the print system has no printer until the third.
    const Case cases[] = {
        {"no printer: a PDF file of its own", To::NoPrinter, false},
        {"the file chosen in Print Setup", To::ChosenFile, false},
        {"a printer that takes the job", To::Printer, true},
        {"a printer that refuses the job", To::RefusingPrinter, false},
    };
    data_testing::makeAddressFile(report_testing::numberedRecords(3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This is the program's own printer, not a copy, so what one case sets is still in force
        // in the next.
        QPrinter& chosen = rt::selectedPrinter();
        switch (c.to) {
        case To::NoPrinter:
            break;
        case To::ChosenFile:
            chosen.setOutputFormat(QPrinter::PdfFormat);
            chosen.setOutputFileName(QString::fromStdString((folder() / "chosen.pdf").string()));
            break;
        case To::Printer:
            ASSERT_TRUE(cups->addQueue("Etiketten", true));
            ASSERT_TRUE(cups->addQueue("Abgelehnt", false));
            ASSERT_TRUE(cups->refuseJobs("Abgelehnt"));
            // The case before left the printer set to a PDF file; without the native format the
            // job would not go to a queue.
            chosen.setOutputFormat(QPrinter::NativeFormat);
            chosen.setPrinterName("Etiketten");
            break;
        case To::RefusingPrinter:
            // Relies on the case before, which created this queue, made it refuse jobs and set the
            // native format.
            chosen.setPrinterName("Abgelehnt");
            break;
        }
        // Fresh settings drop the start and the offer left by the case before; saving them below
        // resets the file as well.
        rt::printSettings() = rt::PrintSettings{};
        ASSERT_TRUE(rt::printSettings().setStartLabel(defs::LABELS39_REPORT, 4));
        rt::printSettings().save();
        // Documents of earlier cases stay in the count, so the check below looks for one more and
        // not for a fixed number.
        const size_t printed = cups->documents("Etiketten").size();
        run(reports::LABELS39);
        rt::scheduler::endProgram();
        // A message box left open by this run would otherwise still be there during the next case.
        for (QMessageBox* box : testing_support::messageBoxes())
            box->close();
        // The print system writes a document it took a moment later.
        EXPECT_TRUE(testing_support::waitUntil(
            [&] { return cups->documents("Etiketten").size() == printed + (c.usesSheet ? 1 : 0); }, 20000))
            << cups->log();
        rt::PrintSettings saved;
        saved.load();
        // Memory and file have to agree, whether the run used up the start or left it.
        for (const rt::PrintSettings* settings : {&rt::printSettings(), &saved}) {
            EXPECT_EQ(settings->startLabel(defs::LABELS39_REPORT), c.usesSheet ? 1 : 4);
            EXPECT_EQ(settings->hasOffer(defs::LABELS39_REPORT), c.usesSheet);
            // Three records from place 4 take 4, 5 and 6, so 7 is offered. Without an offer,
            // offeredLabel answers with the start itself, here still 4.
            EXPECT_EQ(settings->offeredLabel(defs::LABELS39_REPORT), c.usesSheet ? 7 : 4);
        }
    }
}

TEST_F(LabelSettings, ValuesOutsideTheirRangeAreRefused)
{
    struct Case {
        const rt::ReportDefinition* report;
        int label;
        bool taken;
    };
    // One local object serves all cases and is never saved, so a value taken in one case is what a
    // refusal in the next must leave alone.
    rt::PrintSettings settings;
    // Both ends of the range count as inside: 1 and 27 are taken for a sheet of 27, while 0 and 28
    // are not.
    for (const Case c : {Case{&defs::LABELS39_REPORT, 0, false}, Case{&defs::LABELS39_REPORT, 1, true},
                         Case{&defs::LABELS39_REPORT, 27, true}, Case{&defs::LABELS39_REPORT, 28, false},
                         Case{&defs::LABEL412_REPORT, 48, true}, Case{&defs::LABELSLAND75_REPORT, 36, false},
                         Case{&defs::LABEL410C_REPORT, -3, false}}) {
        SCOPED_TRACE(c.report->label + " at " + std::to_string(c.label));
        const int before = settings.startLabel(*c.report);
        EXPECT_EQ(settings.setStartLabel(*c.report, c.label), c.taken);
        // A refused value is neither stored nor moved to the nearest limit. The last place gives
        // no clue to that, since 28 after 27 would be moved to 27, but 0 would become 1.
        EXPECT_EQ(settings.startLabel(*c.report), c.taken ? c.label : before);
    }
    // Offsets are in tenths of a millimetre, so 100 is the limit of 10 mm, itself still taken. One
    // axis beyond it refuses the pair: {101, 0} leaves both values of {100, -100} in place.
    for (const auto& [offset, taken] : {std::pair{rt::PrinterOffset{100, -100}, true},
                                        std::pair{rt::PrinterOffset{101, 0}, false},
                                        std::pair{rt::PrinterOffset{0, -101}, false}}) {
        SCOPED_TRACE(std::to_string(offset.x) + ", " + std::to_string(offset.y));
        const rt::PrinterOffset before = settings.offset("Etiketten");
        EXPECT_EQ(settings.setOffset("Etiketten", offset), taken);
        EXPECT_EQ(settings.offset("Etiketten"), taken ? offset : before);
    }
}

// The second program reads what the first kept, as a restarted program does.
TEST_F(LabelSettings, DISABLED_ReadsWhatTheFirstProgramKept)
{
    const QByteArray home = qgetenv("FIRST_PROGRAM_HOME");
    ASSERT_FALSE(home.isEmpty());
    // Has to come before the first use of the settings, so that the values below are read from the
    // first program's folder.
    qputenv("HOME", home);
    const rt::PrintSettings& kept = rt::printSettings();
    EXPECT_TRUE(kept.preview());
    EXPECT_EQ(kept.startLabel(defs::LABEL38S_REPORT), 17);
    EXPECT_EQ(kept.offset("Etiketten"), OFFSET);
    EXPECT_EQ(kept.offset(rt::FILE_OUTPUT), (rt::PrinterOffset{-3, 4}));
    // Nothing in this process has chosen a printer, so the format, file, paper and orientation
    // here can only come from the kept choice.
    EXPECT_EQ(rt::selectedPrinter().outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(rt::selectedPrinter().outputFileName(), QString::fromUtf8(home) + "/chosen.pdf");
    EXPECT_EQ(rt::selectedPrinter().pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(rt::selectedPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(testing_support::messageBoxes().empty()) << "nothing to report";
}

TEST_F(LabelSettings, TheSettingsSurviveARestartOfTheProgram)
{
    rt::PrintSettings& settings = rt::printSettings();
    // These values are repeated in the reading test above; a change here needs the same change
    // there.
    settings.setPreview(true);
    ASSERT_TRUE(settings.setStartLabel(defs::LABEL38S_REPORT, 17));
    ASSERT_TRUE(settings.setOffset("Etiketten", OFFSET));
    ASSERT_TRUE(settings.setOffset(rt::FILE_OUTPUT, {-3, 4}));
    QPrinter chosen;
    chosen.setOutputFormat(QPrinter::PdfFormat);
    chosen.setOutputFileName(QString::fromStdString((folder() / "home" / "chosen.pdf").string()));
    chosen.setPageSize(QPageSize(QPageSize::Letter));
    chosen.setPageOrientation(QPageLayout::Landscape);
    // Takes the choice over into the settings in memory; the second program can see it only after
    // save has written the file.
    settings.keepChoice(chosen);
    settings.save();

    // The same test program, started again with the test that reads the
    // settings back in this home folder.
    QProcess restarted;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The reading test takes its HOME from this variable.
    environment.insert("FIRST_PROGRAM_HOME", QString::fromStdString((folder() / "home").string()));
    restarted.setProcessEnvironment(environment);
    // The filter alone would not start a disabled test, so the flag that allows them has to go
    // with it.
    restarted.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_also_run_disabled_tests", "--gtest_filter=LabelSettings.DISABLED_ReadsWhatTheFirstProgramKept"});
    ASSERT_TRUE(restarted.waitForFinished(60000));
    // The message is built only when the check fails, so after a good exit code the output is
    // still unread for the next check.
    EXPECT_EQ(restarted.exitCode(), 0) << restarted.readAllStandardOutput().toStdString();
    // An exit code of 0 also comes when the filter matches no test, for instance after a rename;
    // this line proves that one ran.
    EXPECT_NE(restarted.readAllStandardOutput().indexOf("[  PASSED  ] 1 test"), -1);
}

TEST_F(LabelSettings, ADamagedSettingsFileGivesTheDefaultsAndIsReportedOnce)
{
    struct Case {
        const char* what;
        const char* content; // null: the file's place is taken by a folder
    };
    // Most of these files hold one bad value beside good ones, as preview=true beside a start of
    // 28 on a sheet of 27.
    const Case cases[] = {
        {"not settings at all", "\x01\x02 garbage \xff\xfe\n"},
        {"a preview that is neither on nor off", "preview=maybe\n[StartLabel]\nLABELS39=5\n"},
        {"a start beyond the sheet", "preview=true\n[StartLabel]\nLABELS39=28\n"},
        {"an offset that is no number", "preview=true\n[Offset]\nEtiketten\\x=left\nEtiketten\\y=0\n"},
        {"an offset beyond 10 mm", "preview=true\n[Offset]\nEtiketten\\x=0\nEtiketten\\y=-101\n"},
        {"an envelope feeding of no known edge", "preview=true\n[EnvelopeFeed]\nEtiketten\\edge=sideways\n"
                                                 "Etiketten\\face=up\nEtiketten\\turned=false\n"},
        {"an envelope turned neither way", "preview=true\n[EnvelopeFeed]\nEtiketten\\edge=short\n"
                                           "Etiketten\\face=down\nEtiketten\\turned=maybe\n"},
        {"unreadable", nullptr},
    };
    const std::filesystem::path path = rt::PrintSettings::filePath().toStdString();
    std::filesystem::create_directories(path.parent_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears whatever the case before left here, be it a file or a folder.
        std::filesystem::remove_all(path);
        // A copy left from the case before would make the check for a set-aside file pass without
        // this case having made one.
        std::filesystem::remove(path.string() + ".damaged");
        if (c.content)
            std::ofstream(path, std::ios::binary) << c.content;
        else
            std::filesystem::create_directory(path);

        rt::PrintSettings settings;
        // Switched on before loading, so that finding it off shows load going back to the default
        // and not just leaving the value alone.
        settings.setPreview(true);
        settings.load();
        // Off even where the file says preview=true: one bad value rejects the whole file, and its
        // good values are not used.
        EXPECT_FALSE(settings.preview());
        EXPECT_EQ(settings.startLabel(defs::LABELS39_REPORT), 1);
        EXPECT_EQ(settings.offset("Etiketten"), rt::PrinterOffset{});
        EXPECT_EQ(settings.feed("Etiketten"), rt::EnvelopeFeed{});
        ASSERT_TRUE(testing_support::answerMessageBox(rt::button::OK, "could not be read"));
        // Set aside: read again, the defaults come without a word.
        EXPECT_EQ(std::filesystem::exists(path.string() + ".damaged"), c.content != nullptr);
        if (c.content) {
            settings.load(); // a message would be shown at once
            EXPECT_TRUE(testing_support::messageBoxes().empty());
            // And the next save makes a sound file.
            ASSERT_TRUE(settings.setStartLabel(defs::LABELS39_REPORT, 4));
            settings.save();
            // Loaded into a new object, so the 4 has to come from the file just written.
            rt::PrintSettings again;
            again.load();
            EXPECT_EQ(again.startLabel(defs::LABELS39_REPORT), 4);
        }
    }
    // The last case leaves a folder where the settings file belongs.
    std::filesystem::remove_all(path);
}

} // namespace
