// One address on one label now, from the browse and from the update form,
// read back from the real PDF: the label lies at the sheet's next free
// position and the rest of the page is empty; that position moves on only
// when the label was printed (by a printer, or into a PDF file saved
// whole), on the six layouts, a sheet of the catalogue and a roll label.

#include "browse/browsebyname.h"
#include "definitions/label_reports.h"
#include "reports/sheet_report.h"
#include "reports/labels.h"
#include "reports/one_label.h"
#include "runtime/catalogue/catalogue.h"
#include "runtime/catalogue/kept_choice.h"
#include "runtime/report/preview.h"
#include "runtime/report/printer.h"
#include "runtime/report/print_settings.h"
#include "runtime/report/report.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/threads.h"
#include "runtime/windows/events.h"
#include "runtime/windows/list_control.h"
#include "tests/reports/pdf_reading.h"
#include "tests/reports/one_address_fixture.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/frame_thread.h"
#include "tests/support/gui.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using report_testing::PdfWord;
using report_testing::ReportTest;
using testing_support::visibleWindow;
using testing_support::waitUntil;

// Serves both for the edges of words and for the size of a page. 0.3 mm is a little under one PDF
// point (about 0.35 mm), so rounding passes while a label one column or row off does not.
constexpr double TOLERANCE = 0.3; // millimetres

// Millimetres on the page, the unit in which the words and pixels of a PDF are compared with it.
// layoutLabel() and sheetLabel() both give one, so expectOnlyTheLabel() serves the layouts and the
// catalogue's sheets alike.
struct Area {
    double x = 0, y = 0, width = 0, height = 0;
};

// Where label `position` (from 1, row by row) of a layout lies on its
// paper, from the definition's body and label size.
Area layoutLabel(const rt::ReportDefinition& layout, int position)
{
    // The first band stands for the label, so a layout needs at least one band. Its width and
    // height are used, not its own position.
    const rt::Rect& label = layout.bands.front().at;
    // Whole labels that fit side by side; a remainder of the width is dropped. A label must be no
    // wider than the body, or this is 0 and the divisions below are undefined.
    const int across = layout.body.width / label.width;
    // Columns run first, then rows. With three across, position 5 gives 4 % 3 = 1 and 4 / 3 = 1:
    // one label width to the right of the body's corner and one label height below it.
    return {double(layout.body.x + (position - 1) % across * label.width),
            double(layout.body.y + (position - 1) / across * label.height), double(label.width),
            double(label.height)};
}

Area sheetLabel(const rt::Sheet& sheet, int position)
{
    // Positions count from 1 and the list from 0, so position 7 reads element 6. There is no range
    // check here: the caller passes a position the sheet has.
    const rt::LengthRect place = sheet.labels()[static_cast<size_t>(position - 1)];
    return {place.x.inMillimetres(), place.y.inMillimetres(), place.width.inMillimetres(),
            place.height.inMillimetres()};
}

std::string joined(const std::vector<PdfWord>& words)
{
    // A space goes in before each word except the first, so the text can be compared with
    // labelWords() as it stands; no words give an empty string.
    std::string text;
    for (const PdfWord& word : words)
        text += (text.empty() ? "" : " ") + word.text;
    return text;
}

// The PDF is one page; its words are the label's, every one inside the
// label, and nothing else is drawn on the page: whatever is dark lies
// inside the label too.
void expectOnlyTheLabel(const fs::path& pdf, const Area& label, const std::string& words)
{
    // In a helper an ASSERT leaves the helper alone: the test that called it goes on, with the
    // failure recorded.
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(report_testing::pdfFacts(pdf).pages, 1);
    const std::vector<PdfWord> found = report_testing::pdfWords(pdf);
    // One comparison of the whole text finds a missing word, an extra one and a changed order, so
    // a second label on the page fails here too.
    EXPECT_EQ(joined(found), words);
    // The text says nothing about the place, so the box of each word is held against the label as
    // well.
    for (const PdfWord& word : found) {
        EXPECT_GE(word.xMin, label.x - TOLERANCE) << word.text;
        EXPECT_GE(word.yMin, label.y - TOLERANCE) << word.text;
        EXPECT_LE(word.xMax, label.x + label.width + TOLERANCE) << word.text;
        EXPECT_LE(word.yMax, label.y + label.height + TOLERANCE) << word.text;
    }
    // Reading words misses whatever is not text. The page as pixels shows frames and lines too, so
    // a frame drawn around a neighbouring label is found.
    const report_testing::PdfRaster page = report_testing::pdfRaster(pdf, 1, 72);
    // Counted and judged once at the end: a misplaced frame gives one failure with its size
    // instead of one for each dark pixel.
    int outside = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.dark(x, y)) {
                // Pixels are turned into millimetres and not the label into pixels, so the label
                // is compared unrounded.
                const double mx = page.millimetres(x), my = page.millimetres(y);
                const double edge = 1.0; // a pixel's width and a frame's line
                if (mx < label.x - edge || mx > label.x + label.width + edge || my < label.y - edge ||
                    my > label.y + label.height + edge)
                    ++outside;
            }
    EXPECT_EQ(outside, 0) << "dark pixels outside the label";
}

// The words the numbered record n prints on a label of a layout that puts
// the postal code first.
std::string labelWords(int n, bool cityFirst = false)
{
    // Pads to three digits: for n = 3, "1003" without its first character is "003". That holds
    // from 0 to 999; 1000 would give "000".
    const std::string number = std::to_string(1000 + n).substr(1);
    const std::string lines = "Name" + number + " Zusatz" + number + " Strasse" + number;
    // For n = 4 the last line is "1004 Ort004", or "Ort004, 1004" with the city first. The comma
    // has no space before it, so it is read as part of the city's word.
    return lines + (cityFirst ? " Ort" + number + ", 1" + number : " 1" + number + " Ort" + number);
}

using OneLabel = report_testing::OneAddress;

// start is the position stored before the first label and nextStart the one expected after it. row
// is the list row to select and also the number of the record, since the list shows record n in
// row n.
struct BrowseCase {
    const char* what;
    const rt::ReportDefinition* layout;
    int start;
    int row;
    int nextStart;
};

class OneLabelFromTheBrowse : public OneLabel, public ::testing::WithParamInterface<BrowseCase> {};

// The second label is what proves that the stored position is read again: the first alone would
// show merely that it was written.
TEST_P(OneLabelFromTheBrowse, TheSelectedAddressGoesOnTheNextFreePositionThenTheNextOneAfterIt)
{
    const BrowseCase& c = GetParam();
    rt::PrintSettings& settings = rt::printSettings();
    // The sheet has to be stored before the click. With none stored, Print Label first opens a
    // window that asks for it, and no PDF would come.
    settings.setLastSheet(*c.layout);
    // Asserted because a refused position would leave another one stored, and the places expected
    // below are worked out from c.start.
    ASSERT_TRUE(settings.setStartLabel(*c.layout, c.start));
    openBrowse();
    QPushButton* print = button(browse(), "?PRINTLABEL");
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(print)->text(QAccessible::Name), "Print Label");

    selectRow(c.row);
    click(browse(), "?PRINTLABEL");
    const fs::path first = nextPdf(0);
    // Among the cases below, the landscape layout is the one that prints the city before the
    // postal code.
    const bool cityFirst = c.layout == &defs::LABELSLAND75_REPORT;
    expectOnlyTheLabel(first, layoutLabel(*c.layout, c.start), labelWords(c.row, cityFirst));
    EXPECT_EQ(settings.startLabel(*c.layout), c.nextStart) << "the next free position";
    ASSERT_EQ(notices.size(), 1u);
    // The notice names the position just used, not the next one: starting at 21 it says label 21,
    // although 1 is stored by then.
    EXPECT_NE(notices.front().find("saved as PDF; label " + std::to_string(c.start) + " of " +
                                   std::to_string(rt::labelsPerPage(*c.layout))),
              std::string::npos)
        << notices.front();

    // The next label goes on the position after it, or on a fresh sheet.
    selectRow(1);
    click(browse(), "?PRINTLABEL");
    const fs::path second = nextPdf(1);
    expectOnlyTheLabel(second, layoutLabel(*c.layout, c.nextStart), labelWords(1, cityFirst));
    // Adding 1 is enough because no case puts its second label on the last position of a sheet. A
    // case that did would have to expect 1 here.
    EXPECT_EQ(settings.startLabel(*c.layout), c.nextStart + 1);
}

// The cases cover a step in the middle of a sheet (5 to 6), the step from the last place to a
// fresh sheet (21 to 1), and the layout with the other order of words (12 to 13).
INSTANTIATE_TEST_SUITE_P(
    Layouts, OneLabelFromTheBrowse,
    ::testing::Values(BrowseCase{"ThreeByNine", &defs::LABELS39_REPORT, 5, 3, 6},
                      BrowseCase{"BoxedItsLastPlace", &defs::LABEL37B_REPORT, 21, 2, 1},
                      BrowseCase{"Landscape", &defs::LABELSLAND75_REPORT, 12, 4, 13}),
    [](const auto& info) { return std::string(info.param.what); });

// Print Label in the form prints the address as the file holds it: typed
// changes are saved first, after the form's question.
struct FormCase {
    const char* what;
    bool edit;
    int answer; // to the question; 0: none is asked
    bool printed;
    bool formStays;
    const char* street; // on the label and, then, in the file
};

class OneLabelFromTheForm : public OneLabel, public ::testing::WithParamInterface<FormCase> {};

// Position 8 goes to 9 where the label is printed and stays 8 where it is not. Whatever the
// answer, the label must agree with the file and not with the text typed into the form.
TEST_P(OneLabelFromTheForm, TheAddressAsSavedIsPrinted)
{
    const FormCase& c = GetParam();
    rt::printSettings().setLastSheet(defs::LABELS39_REPORT);
    ASSERT_TRUE(rt::printSettings().setStartLabel(defs::LABELS39_REPORT, 8));
    openBrowse();
    selectRow(2);
    click(browse(), "?CHANGE");
    // The form may open after the click has returned, so it is waited for; looking it up at once
    // could give null.
    ASSERT_TRUE(waitUntil([] { return visibleWindow("UPDATEPROC$FORMWINDOW") != nullptr; }));
    QWidget* form = visibleWindow("UPDATEPROC$FORMWINDOW");
    QPushButton* print = button(form, "?PRINTLABEL");
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(print)->text(QAccessible::Name), "Print Label");
    ASSERT_TRUE(testing_support::windowsSettled());
    if (c.edit) {
        auto* street = form->findChild<QLineEdit*>("?ADR:STRASSE");
        // With everything selected the typed text replaces the street; otherwise it would be added
        // to "Strasse002".
        street->selectAll();
        QTest::keyClicks(street, "Neuweg 7");
    }
    click(form, "?PRINTLABEL");
    // Where no question is expected none is answered, so one asked by mistake would stay open and
    // keep the label from being printed.
    if (c.answer != 0) {
        ASSERT_TRUE(testing_support::answerMessageBox(c.answer, "speichern"));
    }
    ASSERT_TRUE(testing_support::windowsSettled());
    if (c.printed) {
        const fs::path pdf = nextPdf(0);
        std::string words = labelWords(2);
        // "Strasse002" has 10 characters. In the cases that do not save, c.street is the same text
        // and the replacement changes nothing; the search succeeds in each case, as replace()
        // would throw if it did not.
        words.replace(words.find("Strasse002"), 10, c.street);
        expectOnlyTheLabel(pdf, layoutLabel(defs::LABELS39_REPORT, 8), words);
        EXPECT_EQ(rt::printSettings().startLabel(defs::LABELS39_REPORT), 9);
    } else {
        EXPECT_TRUE(pdfFiles().empty());
        EXPECT_EQ(rt::printSettings().startLabel(defs::LABELS39_REPORT), 8);
    }
    EXPECT_EQ(visibleWindow("UPDATEPROC$FORMWINDOW") != nullptr, c.formStays);
    if (c.formStays) {
        // The form keeps what was typed; closing it unsaved stores nothing.
        click(form, "?CANCEL");
        // An edited form asks again as it closes, even after a No to the first question: that No
        // printed the stored address but left the typed street in the form.
        if (c.edit) {
            ASSERT_TRUE(testing_support::answerMessageBox(rt::button::NO, "speichern"));
        }
        ASSERT_TRUE(waitUntil([] { return visibleWindow("UPDATEPROC$FORMWINDOW") == nullptr; }));
    }
    ASSERT_TRUE(testing_support::windowsSettled());
    // What the file holds, seen in the browse.
    const QAbstractItemModel* rows = list()->view()->model();
    // Stays false when no row is named Name002, so a lost record fails the test just as a wrong
    // street does.
    bool stored = false;
    // The row is looked up by its name in column 0, so the test does not depend on where the list
    // puts it. The new street is expected in column 1 just where the form was edited and has
    // closed, which is the case answered with Yes.
    for (int row = 0; row < rows->rowCount(); ++row)
        if (rows->index(row, 0).data().toString() == "Name002")
            stored = rows->index(row, 1).data().toString().toStdString() == (c.edit && !c.formStays ? c.street : "Strasse002");
    EXPECT_TRUE(stored);
}

// Yes saves, prints and closes the form. No and Cancel both keep it open with the typed text; they
// differ in that No still prints the address from the file, while Cancel prints nothing.
INSTANTIATE_TEST_SUITE_P(
    Answers, OneLabelFromTheForm,
    ::testing::Values(FormCase{"Unchanged", false, 0, true, true, "Strasse002"},
                      FormCase{"ChangedAndSaved", true, rt::button::YES, true, false, "Neuweg 7"},
                      FormCase{"ChangedNotSaved", true, rt::button::NO, true, true, "Strasse002"},
                      FormCase{"ChangedAndCancelled", true, rt::button::CANCEL, false, true, "Strasse002"}),
    [](const auto& info) { return std::string(info.param.what); });

// Before any label run, the form's Print Label asks for the sheet in a
// window of its own while the form waits, and goes back to the form.
TEST_F(OneLabel, TheFormAsksForTheSheetWhenNoneWasUsedYet)
{
    openBrowse();
    // No row is selected first: the form opens on the first address, which is why labelWords(1) is
    // expected on the label.
    click(browse(), "?CHANGE");
    ASSERT_TRUE(waitUntil([] { return visibleWindow("UPDATEPROC$FORMWINDOW") != nullptr; }));
    QWidget* form = visibleWindow("UPDATEPROC$FORMWINDOW");
    click(form, "?PRINTLABEL");
    ASSERT_TRUE(waitUntil([] { return visibleWindow("PRINTLABEL$SHEETWINDOW") != nullptr; }));
    QWidget* window = visibleWindow("PRINTLABEL$SHEETWINDOW");
    auto* sheets = window->findChild<QComboBox*>("?SHEET");
    ASSERT_TRUE(testing_support::windowsSettled());
    sheets->setFocus();
    QTest::keyClick(sheets, Qt::Key_Down); // Label 4 * 12
    // Checked before OK, so a changed order of the layouts shows up here and not as a label in the
    // wrong place.
    ASSERT_EQ(sheets->currentText(), "Label 4 * 12");
    click(window, "?OK");
    const fs::path pdf = nextPdf(0);
    // A sheet without a stored position starts at its first label.
    expectOnlyTheLabel(pdf, layoutLabel(defs::LABEL412_REPORT, 1), labelWords(1));
    EXPECT_EQ(rt::printSettings().lastSheet(), "LABEL412");
    ASSERT_TRUE(waitUntil([] { return visibleWindow("PRINTLABEL$SHEETWINDOW") == nullptr; }));
    // Compares the window itself, not merely its name: a form closed and opened anew would not
    // pass.
    ASSERT_EQ(visibleWindow("UPDATEPROC$FORMWINDOW"), form) << "the form is still open";
    click(form, "?CANCEL");
    ASSERT_TRUE(waitUntil([] { return visibleWindow("UPDATEPROC$FORMWINDOW") == nullptr; }));
}

// Procedures take no arguments: what the next one prints.
data::AdrRecord oneAddress;
// Has to be set before printTheOneLabel() runs, as that reads it without a check; printLabelNow()
// does not use it. Both read oneAddress, so a test sets that before either.
std::optional<reports::LabelTarget> oneTarget;

// Prints on the target the test names, whatever sheet the settings hold. Tests that are about the
// printer or the file use it.
rt::Task<> printTheOneLabel()
{
    co_await reports::printOneLabel(oneAddress, *oneTarget);
}

// Names no sheet, so the stored choice decides, or a window asks for it. Tests that are about that
// choice use this one.
rt::Task<> printLabelNow()
{
    co_await reports::printLabelNow(oneAddress);
}

class OneLabelOnTheCatalogue : public OneLabel {
protected:
    // An ASSERT needs a function that returns nothing, and this one returns a reference. So the
    // failure is recorded with the product's name, and the exception then ends the test before a
    // null pointer is used.
    const rt::Sheet& product(const std::string& name)
    {
        const rt::Sheet* sheet = rt::catalogue().find(name);
        EXPECT_NE(sheet, nullptr) << name << " is not in the catalogue of " << rt::CATALOGUE_PACKAGE;
        if (!sheet)
            throw std::runtime_error("no product");
        return *sheet;
    }
};

TEST_F(OneLabelOnTheCatalogue, TheLabelGoesWhereTheSheetLastChosenHasItsNextFreeLabel)
{
    const rt::Sheet& sheet = product("Avery 5160");
    rt::keepSheetChoice({sheet.name(), false, false, true, 0, {}});
    // The position is stored under the report and not under the sheet, so the report is built from
    // the sheet to set the position before the run and to read it after.
    const rt::ReportDefinition report = reports::sheetReport(sheet, {});
    rt::printSettings().setLastSheet(report);
    ASSERT_TRUE(rt::printSettings().setStartLabel(report, 7));
    // Records are numbered from 1 and the list from 0: element 3 is the record whose words
    // labelWords(4) gives.
    oneAddress = report_testing::numberedRecords(5)[3];
    run(printLabelNow);
    ASSERT_EQ(pdfFiles().size(), 1u);
    expectOnlyTheLabel(pdfFiles().front(), sheetLabel(sheet, 7), labelWords(4));
    const report_testing::PdfFacts facts = report_testing::pdfFacts(pdfFiles().front());
    // The page must have the size of the product's own paper, or the label would miss its place
    // when printed although its coordinates are right.
    EXPECT_NEAR(facts.width, sheet.paperWidth.inMillimetres(), TOLERANCE);
    EXPECT_NEAR(facts.height, sheet.paperHeight.inMillimetres(), TOLERANCE);
    EXPECT_EQ(rt::printSettings().startLabel(report), 8);
    // The chosen frame prints around that label only.
    const report_testing::PdfRaster page = report_testing::pdfRaster(pdfFiles().front(), 1, 72);
    const Area label = sheetLabel(sheet, 7);
    // Looks at the middle of the top edge, away from the corners. The edge can round to one pixel
    // row or the next, so both are tried. That no other label has a frame is already shown by
    // expectOnlyTheLabel().
    EXPECT_TRUE(page.dark(page.pixel(label.x + label.width / 2), page.pixel(label.y)) ||
                page.dark(page.pixel(label.x + label.width / 2), page.pixel(label.y) + 1))
        << "the frame's top edge";
}

TEST_F(OneLabelOnTheCatalogue, ARollLabelPrintsJustThatLabelOnAPageOfItsSize)
{
    const rt::Sheet& roll = product("Dymo 99012");
    ASSERT_EQ(roll.labelsPerSheet(), 1);
    // Three short lines take more width than height when they run across the label. The shape of
    // the printed area therefore tells which way they run.
    oneAddress = data_testing::address("Kurz", "", "Weg 1", "10115", "Berlin");
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "lines along the label, as it last printed" : "lines across");
        // Files and notices of the round before would spoil the counts of one below.
        std::filesystem::remove_all(documents());
        notices.clear();
        // The last field lists the products whose lines run along the label: empty in the first
        // round, the roll itself in the second.
        rt::keepSheetChoice({roll.name(), false, false, false, 0, turned ? std::vector{roll.name()} : std::vector<std::string>{}});
        rt::printSettings().setLastSheet(reports::sheetReport(roll, {}));
        rt::scheduler::endProgram();
        run(printLabelNow);
        ASSERT_EQ(pdfFiles().size(), 1u);
        const fs::path pdf = pdfFiles().front();
        const report_testing::PdfFacts facts = report_testing::pdfFacts(pdf);
        EXPECT_EQ(facts.pages, 1);
        // The page is 36 mm wide and 89 mm high in both rounds: turning affects what is printed on
        // the label, not the page.
        EXPECT_NEAR(facts.width, 36, TOLERANCE);
        EXPECT_NEAR(facts.height, 89, TOLERANCE);
        // Place and order of the words are checked for lines across; turned lines are judged by
        // the shape of the printed area below.
        if (!turned)
            expectOnlyTheLabel(pdf, sheetLabel(roll, 1), "Kurz Weg 1 10115 Berlin");
        // What is printed stands across the label, or along it.
        const report_testing::PdfRaster page = report_testing::pdfRaster(pdf, 1, 150);
        // The limits start the wrong way round, so the first dark pixel sets all four. On an empty
        // page right stays -1, which the assertion after the loop catches.
        int left = page.width, right = -1, top = page.height, bottom = -1;
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x)
                if (page.dark(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << "the address is printed";
        // Higher than wide must hold for the turned round and fail for the other. A printed area
        // 120 pixels wide and 60 high gives 60 > 120, false, as the first round expects.
        EXPECT_EQ(bottom - top > right - left, turned);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices.front().find(" of "), std::string::npos) << "a roll has no positions: " << notices.front();
        // With a single label on the sheet, the position after 1 is 1 again.
        EXPECT_EQ(rt::printSettings().startLabel(reports::sheetReport(roll, {})), 1);
    }
}

TEST_F(OneLabel, TheSheetOfTheLastLabelRunIsKeptAndTheLabelGoesOnIt)
{
    EXPECT_FALSE(reports::lastUsedSheet().has_value()) << "no run yet";
    run(reports::LABEL412); // 5 labels to PDF: the sheet is the 4 × 12 layout's
    ASSERT_EQ(pdfFiles().size(), 1u);
    EXPECT_EQ(rt::printSettings().lastSheet(), "LABEL412");
    EXPECT_EQ(rt::printSettings().startLabel(defs::LABEL412_REPORT), 1) << "a run into a PDF file uses no sheet";
    // A second settings object that loads for itself shows that the sheet was stored, and not just
    // remembered by the object in use.
    rt::PrintSettings again;
    again.load();
    EXPECT_EQ(again.lastSheet(), "LABEL412") << "kept for the next start";

    oneAddress = report_testing::numberedRecords(5)[4];
    run(printLabelNow);
    const std::vector<fs::path> files = pdfFiles();
    ASSERT_EQ(files.size(), 2u);
    // The label's file is named for its address.
    const fs::path one = files[0].filename().string().find("Name005") != std::string::npos ? files[0] : files[1];
    // When neither file has the name, the choice above falls to the second one; this line then
    // reports it.
    EXPECT_NE(one.filename().string().find("Name005"), std::string::npos) << one;
    expectOnlyTheLabel(one, layoutLabel(defs::LABEL412_REPORT, 1), labelWords(5));
    // The run left the position at 1, but the single label moves it to 2: saved as a PDF it counts
    // as printed, and a whole run does not.
    EXPECT_EQ(rt::printSettings().startLabel(defs::LABEL412_REPORT), 2);
}

// Into a PDF file: only a file saved whole moves the position on, after
// the question about a file that is there already too.
TEST_F(OneLabel, IntoAPdfFileOnlyAFileSavedWholeMovesThePositionOn)
{
    struct Case {
        const char* what;
        fs::path file;
        bool there;
        int answer; // to the question about the file there; 0: none
        bool saved;
    };
    const Case cases[] = {
        {"a file in a folder that is not there", folder() / "missing" / "label.pdf", false, 0, false},
        {"a new file", folder() / "label.pdf", false, 0, true},
        {"a file there, kept beside it", folder() / "label.pdf", true, rt::button::NO, true},
        {"a file there, replaced", folder() / "label.pdf", true, rt::button::YES, true},
    };
    std::vector<std::string> problems;
    // The handler writes into a local list, so it is taken out again at the end of the test,
    // before that list is gone.
    rt::tellPrintProblems([&problems](const std::string& problem) { problems.push_back(problem); });
    oneAddress = report_testing::numberedRecords(5)[2];
    oneTarget = reports::layoutTarget(defs::LABELS39_REPORT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::scheduler::endProgram();
        problems.clear();
        // Set in each round, because a saved file in the round before has moved the position to
        // 11.
        ASSERT_TRUE(rt::printSettings().setStartLabel(defs::LABELS39_REPORT, 10));
        if (c.there)
            std::ofstream(c.file) << "an earlier file";
        rt::selectedPrinter().setOutputFormat(QPrinter::PdfFormat);
        rt::selectedPrinter().setOutputFileName(QString::fromStdString(c.file.string()));
        run(printTheOneLabel);
        if (c.answer != 0) {
            // While the question is open nothing is saved yet, so the position must still be 10.
            EXPECT_EQ(rt::printSettings().startLabel(defs::LABELS39_REPORT), 10) << "not before the answer";
            ASSERT_TRUE(testing_support::answerMessageBox(c.answer, "is there already"));
        }
        // What the printing has posted is handled first, so that the problems and the position are
        // final when they are compared.
        ASSERT_TRUE(testing_support::postedEventsHandled());
        EXPECT_EQ(problems.empty(), c.saved);
        EXPECT_EQ(rt::printSettings().startLabel(defs::LABELS39_REPORT), c.saved ? 11 : 10);
        if (c.saved) {
            // No keeps the earlier file and puts the label beside it under the next free name.
            // After Yes, or without a question, the label is in the file that was named.
            const fs::path written =
                c.answer == rt::button::NO ? c.file.parent_path() / "label (2).pdf" : c.file;
            expectOnlyTheLabel(written, layoutLabel(defs::LABELS39_REPORT, 10), labelWords(3));
        }
        // Each round needs its names free: a "label (2).pdf" left behind would push a later copy
        // to another number. Removing a file that does not exist is no error.
        fs::remove(folder() / "label.pdf");
        fs::remove(folder() / "label (2).pdf");
    }
    rt::tellPrintProblems({});
}

// Before any label run the user says which sheet is in the printer.
TEST_F(OneLabel, BeforeAnyRunTheUserChoosesTheSheetAndCancelPrintsNothing)
{
    oneAddress = report_testing::numberedRecords(5)[0];
    // Cancel has to come first. OK stores the sheet, and with a sheet stored the window would not
    // open in the second round.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Begun here and waited for at the end of the round, as the program needs an answer in its
        // window in between.
        rt::scheduler::beginProgram(printLabelNow);
        ASSERT_TRUE(waitUntil([] { return visibleWindow("PRINTLABEL$SHEETWINDOW") != nullptr; }));
        QWidget* window = visibleWindow("PRINTLABEL$SHEETWINDOW");
        auto* sheets = window->findChild<QComboBox*>("?SHEET");
        ASSERT_NE(sheets, nullptr);
        // Named by its prompt: on Linux a drop-down list's name is its choice,
        // and assistive technology reads the prompt that labels it.
        QStringList labels;
        for (const auto& [label, relation] : QAccessible::queryAccessibleInterface(sheets)->relations(QAccessible::Label))
            labels << label->text(QAccessible::Name);
        EXPECT_EQ(labels, QStringList{"Sheet:"});
        ASSERT_EQ(sheets->count(), 6) << "the six layouts";
        EXPECT_EQ(sheets->itemText(4), "Labels 3 * 8, suppress");
        ASSERT_TRUE(testing_support::windowsSettled());
        if (ok) {
            // Four steps down from the first entry reach index 4, the entry whose text was checked
            // above.
            sheets->setFocus();
            QTest::keyClick(sheets, Qt::Key_Down);
            QTest::keyClick(sheets, Qt::Key_Down);
            QTest::keyClick(sheets, Qt::Key_Down);
            QTest::keyClick(sheets, Qt::Key_Down);
            ASSERT_EQ(sheets->currentText(), "Labels 3 * 8, suppress");
        }
        ASSERT_TRUE(testing_support::windowsSettled());
        QTest::mouseClick(window->findChild<QPushButton*>(ok ? "?OK" : "?CANCEL"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([] { return rt::scheduler::programEnded(); }));
        EXPECT_EQ(pdfFiles().size(), ok ? 1u : 0u);
        // Cancel must leave no sheet stored, or the next label would go onto a sheet nobody
        // confirmed.
        EXPECT_EQ(rt::printSettings().lastSheet(), ok ? "LABEL38S" : "");
    }
    // The Cancel round left no file, so the first one in the list is the label of the OK round.
    expectOnlyTheLabel(pdfFiles().front(), layoutLabel(defs::LABEL38S_REPORT, 1), labelWords(1));
    EXPECT_EQ(rt::printSettings().startLabel(defs::LABEL38S_REPORT), 2);
}

// To a printer: the position moves on only when the printer took the
// label; a preview discarded, a job that cannot start or one the printer
// refuses leave it.
class OneLabelOnAPrinter : public report_testing::WithPrivateCups<OneLabel> {
protected:
    void SetUp() override
    {
        // The base class comes first: cups, used on the next line, must exist by then. A failed
        // ASSERT in SetUp() keeps the test itself from running.
        WithPrivateCups::SetUp();
        ASSERT_TRUE(cups->addQueue("Etiketten", true));
    }
};

TEST_F(OneLabelOnAPrinter, ThePositionMovesOnOnlyWhenThePrinterTookTheLabel)
{
    enum class Then { Printed, Discarded, CannotStart, Refused, PrintedFromPreview };
    struct Case {
        const char* what;
        Then then;
    };
    // The refusal has to stay last: the queue is told to refuse jobs and never told to accept them
    // again, so a later round could not print.
    const Case cases[] = {
        {"the printer takes it", Then::Printed},
        {"the preview is discarded", Then::Discarded},
        {"the job cannot start: no room for its document", Then::CannotStart},
        {"printed from the preview", Then::PrintedFromPreview},
        {"the printer refuses it", Then::Refused},
    };
    oneAddress = report_testing::numberedRecords(5)[1];
    oneTarget = reports::layoutTarget(defs::LABEL410C_REPORT);
    // Kept so that it can be put back after each run; the round that cannot start points it
    // elsewhere.
    const QByteArray temporary = qgetenv("TMPDIR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::scheduler::endProgram();
        ASSERT_TRUE(rt::printSettings().setStartLabel(defs::LABEL410C_REPORT, 3));
        const bool preview = c.then == Then::Discarded || c.then == Then::PrintedFromPreview;
        rt::printSettings().setPreview(preview);
        if (c.then == Then::CannotStart) {
            // A plain file stands where a folder for temporary files is expected, so nothing can
            // be created below it and the job's document cannot be written.
            std::ofstream(folder() / "not-a-folder") << "in the way";
            qputenv("TMPDIR", QByteArray::fromStdString((folder() / "not-a-folder").string()));
        }
        if (c.then == Then::Refused) {
            ASSERT_TRUE(cups->refuseJobs("Etiketten"));
        }
        // The queue keeps the documents of earlier rounds. The label printed from the preview is
        // its second, so one more than before is expected and not exactly one.
        const size_t before = cups->documents("Etiketten").size();
        run(printTheOneLabel);
        if (preview) {
            ASSERT_TRUE(waitUntil([] { return visibleWindow("PrintPreview") != nullptr; }));
            visibleWindow("PrintPreview")
                ->findChild<QPushButton*>(c.then == Then::Discarded ? "PreviewDiscard" : "PreviewPrint")
                ->click();
            ASSERT_TRUE(waitUntil([] { return visibleWindow("PrintPreview") == nullptr; }));
        }
        // Put back once the run is over, so the rounds after it can write their documents again.
        qputenv("TMPDIR", temporary);
        const bool printed = c.then == Then::Printed || c.then == Then::PrintedFromPreview;
        if (printed) {
            // The job passes through a real print system, which takes its own time; hence the
            // longer wait.
            EXPECT_TRUE(waitUntil([&] { return cups->documents("Etiketten").size() == before + 1; }, 20000))
                << cups->log();
        } else if (c.then != Then::Discarded) {
            // A job that cannot start and one that is refused both leave a message to be
            // confirmed. Discarding the preview was the user's own decision and brings none.
            EXPECT_TRUE(testing_support::answerMessageBox(rt::button::OK)) << "the user is told";
        }
        ASSERT_TRUE(testing_support::postedEventsHandled());
        EXPECT_EQ(rt::printSettings().startLabel(defs::LABEL410C_REPORT), printed ? 4 : 3);
    }
}

} // namespace
