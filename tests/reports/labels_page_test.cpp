// Print Setup's Labels page on the real dialog, and the preview window
// that the runs show their pages in when it is asked for.

#include "definitions/label_reports.h"
#include "reports/labels.h"
#include "reports/reportbyname.h"
#include "runtime/report/preview.h"
#include "runtime/report/print_settings.h"
#include "runtime/report/test_sheet.h"
#include "runtime/threads/scheduler.h"
#include "runtime/windows/events.h"
#include "tests/reports/pdf_reading.h"
#include "tests/reports/private_cups.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/gui.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using report_testing::FrameTest;
using report_testing::ReportTest;
using testing_support::visibleWindow;
using testing_support::waitUntil;

// Pages and items are compared in order, and two empty lists count as the same. Of a frame line
// only its presence is compared, not its value.
bool samePages(const std::vector<rt::Page>& one, const std::vector<rt::Page>& other)
{
    if (one.size() != other.size())
        return false;
    for (size_t page = 0; page < one.size(); ++page) {
        const auto& a = one[page].items;
        const auto& b = other[page].items;
        // The equal item count checked here is what lets the loop below index both lists with one
        // counter.
        if (one[page].number != other[page].number || a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].kind != b[i].kind || !(a[i].at == b[i].at) || a[i].text != b[i].text ||
                a[i].alignment != b[i].alignment || a[i].frameLine.has_value() != b[i].frameLine.has_value())
                return false;
    }
    return true;
}

// As a user types over a box's value.
void typeInto(QSpinBox* box, const char* text)
{
    // With the old value selected, the first key replaces it. The keys arrive one by one, so the
    // box judges every intermediate value and may take only the beginning of the text.
    box->selectAll();
    QTest::keyClicks(box, text);
}

class PrintSetupLabels : public FrameTest {
protected:
    // Gives null if the window shown is not a print dialog; callers assert on that before they use
    // it.
    QPrintDialog* openPrintSetup()
    {
        choose("?PRINTSETUP");
        EXPECT_TRUE(waitUntil([] { return visibleWindow("PrintSetupDialog") != nullptr; }));
        return qobject_cast<QPrintDialog*>(visibleWindow("PrintSetupDialog"));
    }
    static QWidget* labelsPage(QPrintDialog& dialog) { return dialog.findChild<QWidget*>("LabelsPage"); }
    static QSpinBox* box(QPrintDialog& dialog, const QString& name) { return dialog.findChild<QSpinBox*>(name); }
    // The button's name is built from the report's label, as in "NextFree LABEL412$REPORT", so
    // each layout's offer can be found without knowing its place on the page.
    static QPushButton* offer(QPrintDialog& dialog, const rt::ReportDefinition& report)
    {
        return dialog.findChild<QPushButton*>("NextFree " + QString::fromStdString(report.label));
    }
};

TEST_F(PrintSetupLabels, ThePageIsThereNamesEveryValueAndKeepsWhatIsAccepted)
{
    // As after a run of 4 * 12 labels that left six on its last sheet.
    rt::printSettings().labelsPrinted(defs::LABEL412_REPORT, 7);
    // The frame starts after the offer has been recorded, so the dialog finds a partly used sheet
    // from the beginning.
    startFrame();
    QPrintDialog* dialog = openPrintSetup();
    ASSERT_NE(dialog, nullptr);
    QWidget* page = labelsPage(*dialog);
    ASSERT_NE(page, nullptr);
    // One of the dialog's pages, named "Labels".
    auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
    // A tab widget keeps its pages in an inner stack, hence the two steps up from the page. Null
    // here would mean that the page is not a tab.
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(tabs->indexOf(page)), "&Labels");

    auto* preview = dialog->findChild<QCheckBox*>("PreviewBeforePrinting");
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->isChecked());
    EXPECT_EQ(preview->accessibleName(), "Preview before printing");
    // A start for each layout, named as the Report menu names it.
    const char* entries[] = {"?ITEM15", "?ITEM18", "?ITEM16", "?ITEM17", "?ITEM19", "?ITEM22"};
    // Menu entries and sheets are paired by position, so the array must follow the order of
    // labelSheets(), and the counts must agree before entries[i] is read.
    ASSERT_EQ(rt::labelSheets().size(), std::size(entries));
    for (size_t i = 0; i < rt::labelSheets().size(); ++i) {
        const rt::LabelSheet& sheet = rt::labelSheets()[i];
        QSpinBox* start = box(*dialog, "StartAt " + QString::fromStdString(sheet.report->label));
        ASSERT_NE(start, nullptr) << sheet.report->label;
        // As the menu shows it, without the letter's mark.
        EXPECT_EQ(start->accessibleName(), entry(entries[i])->text().remove(QLatin1Char('&')));
        // This holds for the 4 * 12 sheet too, although its next free place is 7: an offer does
        // not move the start until it is taken.
        EXPECT_EQ(start->value(), 1) << "the start the next run takes";
        QPushButton* next = offer(*dialog, *sheet.report);
        ASSERT_NE(next, nullptr);
        // isHidden tells the button's own state. isVisible would also be false whenever the page
        // around it is not on show.
        EXPECT_EQ(!next->isHidden(), sheet.report == &defs::LABEL412_REPORT) << "only where a sheet is partly used";
        EXPECT_EQ(start->minimum(), 1);
        EXPECT_EQ(start->maximum(), rt::labelsPerPage(*sheet.report));
    }
    // The limits are the places on one sheet: 3 times 9 is 27, and 4 times 12 is 48.
    EXPECT_EQ(box(*dialog, "StartAt LABELS39$REPORT")->maximum(), 27);
    EXPECT_EQ(box(*dialog, "StartAt LABEL412$REPORT")->maximum(), 48);
    // The offer, taken as the user takes it.
    QPushButton* next412 = offer(*dialog, defs::LABEL412_REPORT);
    EXPECT_EQ(next412->text(), "Next free: 7");
    EXPECT_EQ(next412->accessibleName(), "Label 4 * 12: next free position 7");
    // Taking the offer copies its 7 into the start box and hides the button, but the settings get
    // the value only when the dialog is accepted.
    next412->click();
    EXPECT_EQ(box(*dialog, "StartAt LABEL412$REPORT")->value(), 7);
    EXPECT_TRUE(next412->isHidden()) << "taken";
    QSpinBox* x = box(*dialog, "OffsetX");
    QSpinBox* y = box(*dialog, "OffsetY");
    ASSERT_TRUE(x && y);
    EXPECT_TRUE(x->accessibleName().startsWith("Horizontal shift"));
    EXPECT_TRUE(y->accessibleName().startsWith("Vertical shift"));
    // The shift counts in tenths of a millimetre, so 100 is 10 mm. The printed test sheet further
    // down bears this out, where 15 moves a line by 1.5 mm.
    EXPECT_EQ(x->minimum(), -100);
    EXPECT_EQ(y->maximum(), 100);

    // A position not on the sheet is refused, and the page says why.
    QSpinBox* start39 = box(*dialog, "StartAt LABELS39$REPORT");
    typeInto(start39, "30");
    // The 3 is within 1 to 27 and stays; with the next key the text would be 30, which is refused.
    // The message names the refused 30, not the 3 left in the box.
    EXPECT_EQ(start39->value(), 3) << "the 0 is not taken";
    auto* refusal = dialog->findChild<QLabel*>("LabelsRefusal");
    ASSERT_NE(refusal, nullptr);
    EXPECT_TRUE(refusal->text().contains("Labels 3 * 9")) << refusal->text().toStdString();
    EXPECT_TRUE(refusal->text().contains("30")) << refusal->text().toStdString();
    EXPECT_TRUE(refusal->text().contains("1 to 27")) << refusal->text().toStdString();
    typeInto(start39, "5");
    EXPECT_EQ(start39->value(), 5);
    // A value that is accepted clears the message left by the one before.
    EXPECT_TRUE(refusal->text().isEmpty());
    typeInto(x, "-101");
    // "-1" and "-10" are taken on the way, and only the last key would pass the limit of -100, so
    // -10 remains.
    EXPECT_EQ(x->value(), -10);
    EXPECT_TRUE(refusal->text().contains("-101")) << refusal->text().toStdString();

    preview->setChecked(true);
    // Replaces the -10 left over from the refused entry, so that accepting keeps a value set on
    // purpose.
    x->setValue(15);
    y->setValue(-20);
    dialog->accept();
    const rt::PrintSettings& kept = rt::printSettings();
    EXPECT_TRUE(kept.preview());
    EXPECT_EQ(kept.startLabel(defs::LABELS39_REPORT), 5);
    EXPECT_EQ(kept.startLabel(defs::LABEL412_REPORT), 7) << "the offer taken";
    // Once the offer has become the start, it is no longer offered as well.
    EXPECT_FALSE(kept.hasOffer(defs::LABEL412_REPORT));
    // Here the shift is kept under the key for output to a file; the tests with printers find it
    // under the printer's name.
    EXPECT_EQ(kept.offset(rt::FILE_OUTPUT), (rt::PrinterOffset{15, -20}));
    // A second settings object reads what was stored. It can match only if accepting the dialog
    // also saved, as the test itself calls no save.
    rt::PrintSettings saved;
    saved.load();
    EXPECT_TRUE(saved.preview()) << "saved at once";
    EXPECT_EQ(saved.startLabel(defs::LABELS39_REPORT), 5);

    // Opened again: the kept values; cancelled: nothing kept.
    dialog = openPrintSetup();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("PreviewBeforePrinting")->isChecked());
    EXPECT_EQ(box(*dialog, "StartAt LABELS39$REPORT")->value(), 5);
    EXPECT_EQ(box(*dialog, "OffsetX")->value(), 15);
    EXPECT_EQ(box(*dialog, "OffsetY")->value(), -20);
    // Differs from the kept 5, so the check after the reject would notice if cancelling kept
    // anything.
    box(*dialog, "StartAt LABELS39$REPORT")->setValue(9);
    dialog->reject();
    EXPECT_EQ(rt::printSettings().startLabel(defs::LABELS39_REPORT), 5);
}

// Accepting the dialog keeps what the user changed on the page and nothing
// else: an offer not taken stays an offer, and what a run left while the
// dialog was open is not overwritten by what the page showed before it.
TEST_F(PrintSetupLabels, AcceptingKeepsOnlyWhatTheUserChanged)
{
    // One start, one offer and one shift are set and saved beforehand, so that each kind of value
    // can be seen to survive when the page is accepted.
    ASSERT_TRUE(rt::printSettings().setStartLabel(defs::LABELS39_REPORT, 5));
    rt::printSettings().labelsPrinted(defs::LABEL412_REPORT, 7);
    ASSERT_TRUE(rt::printSettings().setOffset(rt::FILE_OUTPUT, {3, 4}));
    rt::printSettings().save();
    startFrame();
    QPrintDialog* dialog = openPrintSetup();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(box(*dialog, "StartAt LABELS39$REPORT")->value(), 5);
    EXPECT_EQ(box(*dialog, "OffsetX")->value(), 3);

    // A run of 3 * 9 ends while the dialog is open: its start is used up.
    rt::printSettings().labelsPrinted(defs::LABELS39_REPORT, 9);
    rt::printSettings().save();
    // This start and the preview box are the only things changed on the page, so they alone may
    // differ afterwards.
    typeInto(box(*dialog, "StartAt LABEL410C$REPORT"), "4");
    dialog->findChild<QCheckBox*>("PreviewBeforePrinting")->setChecked(true);
    dialog->accept();

    rt::PrintSettings saved;
    saved.load();
    // The settings in use and those read back from storage must agree, so both go through the same
    // checks.
    for (const rt::PrintSettings* settings : {&rt::printSettings(), &saved}) {
        EXPECT_TRUE(settings->preview());
        EXPECT_EQ(settings->startLabel(defs::LABEL410C_REPORT), 4) << "changed";
        EXPECT_EQ(settings->startLabel(defs::LABELS39_REPORT), 1) << "as the run left it";
        EXPECT_EQ(settings->offeredLabel(defs::LABELS39_REPORT), 9);
        EXPECT_EQ(settings->startLabel(defs::LABEL412_REPORT), 1) << "the offer not taken";
        EXPECT_EQ(settings->offeredLabel(defs::LABEL412_REPORT), 7) << "and still offered";
        EXPECT_EQ(settings->offset(rt::FILE_OUTPUT), (rt::PrinterOffset{3, 4}));
        for (const rt::LabelSheet& sheet : rt::labelSheets()) {
            // The two layouts left out have checks of their own above; every other start must
            // still be 1.
            if (sheet.report != &defs::LABEL410C_REPORT && sheet.report != &defs::LABELS39_REPORT) {
                EXPECT_EQ(settings->startLabel(*sheet.report), 1) << sheet.report->label;
            }
        }
    }
}

// Adds two print queues to the Print Setup tests, so that a shift kept for one printer can be told
// from that of the other.
class PrintSetupOnPrinters : public report_testing::WithPrivateCups<PrintSetupLabels> {
protected:
    void SetUp() override
    {
        // The base class goes first because cups is used right after it. The queues exist before
        // any test starts the frame.
        WithPrivateCups::SetUp();
        ASSERT_TRUE(cups->addQueue("Etiketten", true));
        ASSERT_TRUE(cups->addQueue("Office", false));
    }
};

TEST_F(PrintSetupOnPrinters, EachPrinterHasItsOffsetAndTheTestSheetPrintsOnTheOneChosen)
{
    startFrame();
    QPrintDialog* dialog = openPrintSetup();
    ASSERT_NE(dialog, nullptr);
    auto* printers = dialog->findChild<QComboBox*>("printers");
    ASSERT_NE(printers, nullptr);
    auto* shownFor = dialog->findChild<QLabel*>("OffsetPrinter");
    QSpinBox* x = box(*dialog, "OffsetX");
    QSpinBox* y = box(*dialog, "OffsetY");
    // The assertion leaves only this lambda, not the test. It keeps an unknown printer, which
    // findText reports as -1, from being selected.
    const auto choosePrinter = [&](const QString& name) {
        const int index = printers->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        printers->setCurrentIndex(index);
    };
    choosePrinter("Etiketten");
    EXPECT_EQ(shownFor->text(), "For the printer Etiketten");
    x->setValue(15);
    y->setValue(-20);
    choosePrinter("Office");
    EXPECT_EQ(shownFor->text(), "For the printer Office");
    // Office starts from zero: the 15 entered for the other printer must not carry over.
    EXPECT_EQ(x->value(), 0);
    y->setValue(7);
    choosePrinter("Etiketten");
    // The page remembers the values of each printer while the user switches between them, before
    // anything is accepted.
    EXPECT_EQ(x->value(), 15);
    EXPECT_EQ(y->value(), -20);

    // The dialog has not been accepted yet, so the sheet has to print with the shift shown on the
    // page and not with the kept one.
    dialog->findChild<QPushButton*>("PrintTestSheet")->click();
    ASSERT_TRUE(waitUntil([this] { return cups->documents("Etiketten").size() == 1; }, 20000)) << cups->log();
    EXPECT_TRUE(cups->documents("Office").empty());
    const auto sheet = cups->documents("Etiketten").front();
    EXPECT_EQ(report_testing::pdfFacts(sheet).pages, 1);
    // The lines 10 and 20 mm from the left edge, moved by the offset shown.
    const report_testing::PdfRaster raster = report_testing::pdfRaster(sheet, 1, 508);
    ASSERT_GT(raster.width, 0);
    std::vector<double> upright;
    // Half of A4's 297 mm is 148.5 mm, and the vertical shift of -20 raises the marks by 2 mm, so
    // the row is read at 146.5 mm.
    const int row = raster.pixel(297.0 / 2 - 2); // across the middle of the left marks
    // A line is counted where a dark pixel follows a light one, so its thickness does not matter.
    // The scan starts at column 1 because it looks one column back, and it ends at 30 mm, beyond
    // both lines.
    for (int column = 1; column < raster.pixel(30); ++column)
        if (raster.dark(column, row) && !raster.dark(column - 1, row))
            upright.push_back(raster.millimetres(column));
    ASSERT_EQ(upright.size(), 2u);
    // The distance is meant to the middle of the line, but the scan finds its left edge, hence the
    // 0.1 taken off. With the shift of 1.5 mm the edges are expected at 11.4 and 21.4 mm.
    EXPECT_NEAR(upright[0], 10 + 1.5 - 0.1, 0.1);
    EXPECT_NEAR(upright[1], 20 + 1.5 - 0.1, 0.1);
    bool named = false;
    for (const report_testing::PdfWord& word : report_testing::pdfWords(sheet))
        named = named || word.text == "Test";
    EXPECT_TRUE(named);

    dialog->accept();
    // Both printers are kept, also Office, which was not the one selected when the dialog was
    // accepted.
    EXPECT_EQ(rt::printSettings().offset("Etiketten"), (rt::PrinterOffset{15, -20}));
    EXPECT_EQ(rt::printSettings().offset("Office"), (rt::PrinterOffset{0, 7}));
}

TEST(TestSheet, ItsLinesLieAtTheirDistancesFromEachEdge)
{
    // The shift is taken off again before measuring, so the unshifted and the shifted sheet must
    // give the same distances.
    for (const rt::PrinterOffset offset : {rt::PrinterOffset{}, rt::PrinterOffset{15, -20}}) {
        const rt::Page sheet = rt::testSheet(QPageSize(QPageSize::A4), offset);
        std::vector<rt::Length> left;
        std::vector<rt::Length> right;
        std::vector<rt::Length> top;
        std::vector<rt::Length> bottom;
        const rt::Length half = rt::TEST_SHEET_LINE / 2;
        for (const rt::PageItem& item : sheet.items) {
            // Only the lines are boxes that matter here; items of other kinds are passed over.
            if (item.kind != rt::PageItem::Kind::Box)
                continue;
            // An item's place is its top left corner. Half the line's thickness leads to its
            // middle, and the offset is taken back out.
            const rt::Length middleX = item.at.x + half - offset.dx();
            const rt::Length middleY = item.at.y + half - offset.dy();
            // A box as wide as a line is thick stands upright and belongs to the left or right
            // edge; the others lie flat and belong to the top or bottom. The distance is taken
            // from the nearer edge of an A4 page: a middle at 190 mm is 20 mm from the right.
            if (item.at.width == rt::TEST_SHEET_LINE)
                (middleX < rt::Length::millimetres(105) ? left : right)
                    .push_back(middleX < rt::Length::millimetres(105) ? middleX : rt::Length::millimetres(210) - middleX);
            else
                (middleY < rt::Length::millimetres(148) ? top : bottom)
                    .push_back(middleY < rt::Length::millimetres(148) ? middleY : rt::Length::millimetres(297) - middleY);
        }
        const std::vector<rt::Length> distances = {rt::Length::millimetres(10), rt::Length::millimetres(20)};
        for (auto* edge : {&left, &right, &top, &bottom}) {
            // Sorted because the order in which the sheet draws its lines does not matter.
            // Comparing whole lists also finds a missing or extra line at any edge.
            std::sort(edge->begin(), edge->end());
            EXPECT_EQ(*edge, distances);
        }
    }
}

using Preview = report_testing::PreviewTest;

TEST_F(Preview, TheRunShowsItsPagesAndPrintsTheSamePagesOnlyWhenAsked)
{
    // A sheet of 4 by 10 holds 40 labels, so 45 fill one page and begin a second.
    data_testing::makeAddressFile(report_testing::numberedRecords(45));
    run(reports::LABEL410C);
    ASSERT_TRUE(waitUntil([] { return previewWindow() != nullptr; }));
    rt::PreviewWindow* window = previewWindow();
    EXPECT_EQ(window->pages().size(), 2u);
    EXPECT_TRUE(samePages(window->pages(), pages)) << "the pages the layout made";
    EXPECT_TRUE(pdfFiles().empty()) << "nothing printed before it is asked for";
    EXPECT_EQ(rt::printSettings().offeredLabel(defs::LABEL410C_REPORT), 1) << "nothing used of the sheet yet";

    window->findChild<QPushButton*>("PreviewPrint")->click();
    ASSERT_TRUE(waitUntil([] { return previewWindow() == nullptr; }));
    ASSERT_EQ(pdfFiles().size(), 1u);
    const auto previewed = pdfFiles().front();
    // The click printed to a file, so no partly used sheet is left to offer. On a printer the same
    // click leaves an offer, as the printer cases below show.
    EXPECT_FALSE(rt::printSettings().hasOffer(defs::LABEL410C_REPORT)) << "a PDF file uses no sheet";

    // The same run without the preview prints the same PDF.
    rt::scheduler::endProgram();
    rt::printSettings().setPreview(false);
    // Both runs must begin at place 1, otherwise the words of the two files would not lie at the
    // same positions.
    ASSERT_TRUE(rt::printSettings().setStartLabel(defs::LABEL410C_REPORT, 1));
    run(reports::LABEL410C);
    ASSERT_EQ(pdfFiles().size(), 2u);
    // Nothing is assumed about the order of the files, so the new one is whichever is not the
    // previewed one.
    const auto direct = pdfFiles().front() == previewed ? pdfFiles().back() : pdfFiles().front();
    const auto previewedWords = report_testing::pdfWords(previewed);
    const auto directWords = report_testing::pdfWords(direct);
    // Each of the 45 labels has five words, 225 in all. Equal counts are asserted first because
    // the loop reads both lists with one index.
    ASSERT_EQ(previewedWords.size(), 45u * 5);
    ASSERT_EQ(previewedWords.size(), directWords.size());
    for (size_t i = 0; i < directWords.size(); ++i) {
        EXPECT_EQ(previewedWords[i].text, directWords[i].text);
        EXPECT_NEAR(previewedWords[i].xMin, directWords[i].xMin, 0.01);
        EXPECT_NEAR(previewedWords[i].yMin, directWords[i].yMin, 0.01);
    }
}

TEST_F(Preview, DiscardPrintsNothingAndKeepsTheStartPosition)
{
    data_testing::makeAddressFile(report_testing::numberedRecords(5));
    // A start other than 1 is needed here, since a run that wrongly used up the sheet would put it
    // back to 1.
    ASSERT_TRUE(rt::printSettings().setStartLabel(defs::LABELS39_REPORT, 3));
    run(reports::LABELS39);
    ASSERT_TRUE(waitUntil([] { return previewWindow() != nullptr; }));
    previewWindow()->findChild<QPushButton*>("PreviewDiscard")->click();
    ASSERT_TRUE(waitUntil([] { return previewWindow() == nullptr; }));
    // Anything the click has queued gets its turn first; otherwise the folder could look empty
    // only because printing had not begun.
    ASSERT_TRUE(testing_support::postedEventsHandled());
    EXPECT_TRUE(pdfFiles().empty());
    EXPECT_EQ(rt::printSettings().startLabel(defs::LABELS39_REPORT), 3);
    // With no offer, offeredLabel answers with the start itself, so 3 means that the discarded run
    // left nothing behind.
    EXPECT_EQ(rt::printSettings().offeredLabel(defs::LABELS39_REPORT), 3);
}

// The preview of a run to a printer: Print uses up the sheet only when the
// printer has taken the pages.
class PreviewOnPrinter : public report_testing::WithPrivateCups<Preview> {
protected:
    void SetUp() override
    {
        WithPrivateCups::SetUp();
        // With a queue in place the run goes to a printer, where printed labels do use up the
        // sheet.
        ASSERT_TRUE(cups->addQueue("Etiketten", true));
    }
};

TEST_F(PreviewOnPrinter, PrintUsesUpTheSheetOnlyWhenThePrinterTookThePages)
{
    enum class Then { Printed, CannotStart, Refused };
    struct Case {
        const char* what;
        Then then;
    };
    // The refusal comes last because the queue is not told to take jobs again afterwards.
    const Case cases[] = {
        {"the printer takes the pages", Then::Printed},
        {"the job cannot start: no room for its document", Then::CannotStart},
        {"the printer refuses the job", Then::Refused},
    };
    data_testing::makeAddressFile(report_testing::numberedRecords(45));
    const QByteArray temporary = qgetenv("TMPDIR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::scheduler::endProgram();
        // The round that prints leaves the start at 1 and an offer of 8, so every round sets place
        // 3 anew.
        ASSERT_TRUE(rt::printSettings().setStartLabel(defs::LABEL410C_REPORT, 3));
        run(reports::LABEL410C);
        ASSERT_TRUE(waitUntil([] { return previewWindow() != nullptr; }));
        EXPECT_EQ(previewWindow()->windowTitle(), "Preview: Labels 4 x 10 centered");
        if (c.then == Then::CannotStart) {
            // The printer's document is made among the temporary files: a
            // file where their folder should be leaves no room for it.
            std::ofstream(folder() / "not-a-folder") << "in the way";
            qputenv("TMPDIR", QByteArray::fromStdString((folder() / "not-a-folder").string()));
        }
        if (c.then == Then::Refused) {
            ASSERT_TRUE(cups->refuseJobs("Etiketten"));
        }
        // Documents add up over the rounds, so each round compares with the number it found.
        const size_t before = cups->documents("Etiketten").size();
        previewWindow()->findChild<QPushButton*>("PreviewPrint")->click();
        ASSERT_TRUE(waitUntil([] { return previewWindow() == nullptr; }));
        // Put back once the window has gone, so that the next round fails by the printer's refusal
        // and not for lack of room.
        qputenv("TMPDIR", temporary);
        const bool printed = c.then == Then::Printed;
        if (printed) {
            EXPECT_TRUE(waitUntil([&] { return cups->documents("Etiketten").size() == before + 1; }, 20000))
                << cups->log();
        } else {
            // The message has to be answered, or it would still be open when the next round
            // begins. It also shows that the job has failed, so counting the documents afterwards
            // is not too early.
            EXPECT_TRUE(testing_support::answerMessageBox(rt::button::OK)) << "the user is told";
            EXPECT_EQ(cups->documents("Etiketten").size(), before) << cups->log();
        }
        // 45 labels from place 3: 38 on the first sheet, 7 on the second.
        EXPECT_EQ(rt::printSettings().startLabel(defs::LABEL410C_REPORT), printed ? 1 : 3);
        EXPECT_EQ(rt::printSettings().hasOffer(defs::LABEL410C_REPORT), printed);
        // The second sheet has 7 of its 40 places used, so 8 is offered next. A failed job leaves
        // 3 both as the start and as the answer without an offer, and the user can print again on
        // the same sheet.
        EXPECT_EQ(rt::printSettings().offeredLabel(defs::LABEL410C_REPORT), printed ? 8 : 3);
    }
}

TEST_F(Preview, TheListIsPreviewedToo)
{
    data_testing::makeAddressFile(report_testing::numberedRecords(30));
    run(reports::REPORTBYNAME);
    ASSERT_TRUE(waitUntil([] { return previewWindow() != nullptr; }));
    // Two empty lists would count as the same pages, so the comparison below needs this check to
    // mean anything.
    EXPECT_FALSE(pages.empty());
    EXPECT_TRUE(samePages(previewWindow()->pages(), pages));
    EXPECT_TRUE(pdfFiles().empty());
    previewWindow()->findChild<QPushButton*>("PreviewPrint")->click();
    ASSERT_TRUE(waitUntil([this] { return pdfFiles().size() == 1; }));
    // The expected count comes from the pages the layout made, so the test does not depend on how
    // many records fit on a page of the list.
    EXPECT_EQ(report_testing::pdfFacts(pdfFiles().front()).pages, static_cast<int>(pages.size()));
}

} // namespace
