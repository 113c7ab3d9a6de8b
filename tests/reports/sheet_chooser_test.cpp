// The sheet chooser, opened from the Report menu of the program's frame
// and driven on its real widgets: the entry after the six layouts, what
// assistive technology reads of it, the search that narrows the list at
// once, the drawing with the first addresses, a font size that does not
// fit refused, and OK that prints on the chosen sheet and keeps it for
// next time; a product that cannot print listed with its reason.

#include "runtime/catalogue/catalogue.h"
#include "runtime/windows/list_control.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/gui.h"

#include "runtime/windows/events.h"

#include <QAccessible>
#include <QApplication>
#include <QAccessibleTableInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using report_testing::FrameTest;
using testing_support::waitUntil;
using testing_support::windowsSettled;

// Drives one dialog from the outside: SetUp prepares a data folder, a catalogue, two addresses and
// the program's frame, and the tests open the chooser from its menu entry. Widgets are found by
// their object names, given real key and mouse events, and read back once the windows have
// settled. What a choice leads to is then checked in the list's cells, the status text, the
// captured pages, the PDF files and the sheets stored on disk. The environment and the catalogue
// belong to the whole process, so a test that changes either must have the catalogue read again
// before it opens a chooser.
class SheetChooser : public FrameTest {
protected:
    void SetUp() override
    {
        // The order matters: the data folder is redirected before the catalogue is read again, so
        // the user's own sheets come from folder()/data/adressen/sheets and not from the home of
        // whoever runs the tests.
        FrameTest::SetUp();
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder() / "data").string()));
        rt::rereadCatalogue();
        // Two records are what later numbers rest on: "2 of them with the first addresses" in the
        // drawing's description, and two frames on the printed page.
        data_testing::makeAddressFile(report_testing::numberedRecords(2));
        startFrame();
    }
    void TearDown() override
    {
        // The variable is still set while the base class takes its part down, and goes only
        // afterwards.
        FrameTest::TearDown();
        qunsetenv("XDG_DATA_HOME");
    }

    // The checks here are EXPECTs, because an ASSERT cannot be used in a function that returns a
    // value. After a timeout the test therefore goes on, and the result may be null.
    QWidget* openChooser()
    {
        choose("?SHEETITEM");
        EXPECT_TRUE(waitUntil([this] { return chooser() && chooser()->isVisible(); }));
        EXPECT_TRUE(windowsSettled());
        return chooser();
    }
    // Looked up afresh at each call, so null also serves as the sign that the chooser has closed.
    // With two choosers open it finds just one of them; a test with two must keep their pointers
    // itself.
    QWidget* chooser() const { return frame->findChild<QWidget*>("LABELSONSHEET$CHOOSERWINDOW"); }
    // Needs an open chooser, since the result of chooser() is used unchecked. The answer is null
    // when no child has both this name and this widget type.
    template <class Widget>
    Widget* control(const char* equate) const
    {
        return chooser()->findChild<Widget*>(equate);
    }
    QTableView* products() const { return chooser()->findChild<rt::ListControl*>("?PRODUCTS")->view(); }
    std::string cell(int row, int column) const
    {
        // data() without a role asks for the display text, so this compares what the user reads in
        // the row.
        return products()->model()->index(row, column).data().toString().toStdString();
    }
    std::string status() const { return control<QLabel>("?STATUS")->text().toStdString(); }
    void search(const QString& words)
    {
        QLineEdit* line = control<QLineEdit>("?SEARCH");
        line->setFocus();
        line->selectAll();
        // Backspace removes the selected text first, so the search passes through an empty state
        // before the new words arrive letter by letter, as with a real user.
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, words);
        // A failed ASSERT leaves only this helper, not the test that called it; the caller's next
        // checks still run.
        ASSERT_TRUE(windowsSettled());
    }
};

TEST_F(SheetChooser, TheEntryFollowsTheSixLayoutsAndOpensTheChooserInsideTheFrame)
{
    QMenu* report = entry("?REPORTMENU")->menu();
    ASSERT_NE(report, nullptr);
    const QList<QAction*> actions = report->actions();
    const auto layouts = std::find(actions.begin(), actions.end(), entry("?ITEM22"));
    // Both ASSERTs guard the iterator: stepping past end() or reading it would be undefined, so a
    // vanished entry has to stop the test here.
    ASSERT_NE(layouts, actions.end());
    ASSERT_NE(layouts + 1, actions.end());
    EXPECT_EQ(*(layouts + 1), entry("?SHEETITEM"));

    QWidget* window = openChooser();
    ASSERT_NE(window, nullptr);
    // The parent is a QMdiSubWindow only when the window was placed in the frame's MDI area; a
    // free-standing dialog would fail the cast.
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(window->parentWidget()), nullptr) << "a window inside the frame";
    EXPECT_EQ(window->parentWidget()->windowTitle().toStdString(), "Labels on Another Sheet");
}

TEST_F(SheetChooser, AssistiveTechnologyReadsEveryControlByItsPromptAndTheListWithHeadingsAndRows)
{
    openChooser();
    auto nameOf = [](QWidget* widget) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        EXPECT_NE(accessible, nullptr);
        return accessible ? accessible->text(QAccessible::Name).toStdString() : std::string();
    };
    EXPECT_EQ(nameOf(control<QLineEdit>("?SEARCH")), "Search:");
    // A drop-down choice reads its value as its name; its prompt labels it.
    for (const auto& [equate, prompt] : {std::pair{"?ALIGNMENT", "Alignment:"}, std::pair{"?FONTSIZE", "Font size (points):"}}) {
        QAccessibleInterface* choice = QAccessible::queryAccessibleInterface(control<QComboBox>(equate));
        ASSERT_NE(choice, nullptr);
        // Each relation is a pair of an interface and its kind. Exactly one is demanded, which
        // also makes front() valid on the next line.
        const auto labels = choice->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << equate;
        EXPECT_EQ(labels.front().first->text(QAccessible::Name).toStdString(), prompt);
    }
    EXPECT_EQ(nameOf(control<QCheckBox>("?CLOSEUP")), "Close up blank lines");
    EXPECT_EQ(nameOf(control<QCheckBox>("?FRAME")), "Frame around each label");
    QWidget* drawing = control<QWidget>("?DRAWING");
    EXPECT_EQ(nameOf(drawing), "Drawing of the sheet");
    // Only a fragment is looked for, as no search has been typed and the sheet shown first depends
    // on the installed catalogue. The exact wording is checked with a known sheet in the next
    // test.
    EXPECT_NE(QAccessible::queryAccessibleInterface(drawing)->text(QAccessible::Description).toStdString().find("labels of"),
              std::string::npos);

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(products());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text(QAccessible::Name).toStdString(), "Sheets of labels");
    QAccessibleTableInterface* table = list->tableInterface();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->columnCount(), 5);
    const char* headings[] = {"Product", "Description", "Label size", "Labels", "Paper"};
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(table->columnDescription(column).toStdString(), headings[column]);
    // The list is unfiltered here, so it must hold more than a handful of rows, and the cell read
    // next surely exists.
    ASSERT_GT(table->rowCount(), 5);
    QAccessibleInterface* first = table->cellAt(0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->text(QAccessible::Name).isEmpty());
}

TEST_F(SheetChooser, TypingNarrowsTheListAtOnceAndTheDrawingShowsTheFirstAddresses)
{
    openChooser();
    search("avery 5160");
    EXPECT_EQ(cell(0, 0), "Avery 5160");
    EXPECT_EQ(cell(0, 2), "66.7 × 25.4 mm");
    EXPECT_EQ(cell(0, 3), "30");
    EXPECT_EQ(cell(0, 4), "US Letter");
    // Each row left must contain the number, so one stray product fails. An empty list would pass
    // this loop unseen, but the cells checked above rule that out.
    for (int row = 0; row < products()->model()->rowCount(); ++row)
        EXPECT_NE(cell(row, 0).find("5160"), std::string::npos) << cell(row, 0);
    const std::string description = control<QWidget>("?DRAWING")->accessibleDescription().toStdString();
    EXPECT_EQ(description, "Avery 5160: 30 labels of 66.7 × 25.4 mm on US Letter, 2 of them with the first addresses");
    // Something is drawn on the sheet: its outlines and lines.
    const QImage image = control<QWidget>("?DRAWING")->grab().toImage();
    int dark = 0;
    // Each pixel darker than grey level 160 adds one. White paper counts 255 and adds nothing, so
    // a drawing left blank stays under the limit of 20.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 160; // outlines are grey
    EXPECT_GT(dark, 20);

    search("no such sheet anywhere");
    EXPECT_EQ(products()->model()->rowCount(), 0);
    EXPECT_NE(status().find("No sheet matches the search."), std::string::npos) << status();
    // With no row left there is nothing to print on, so OK has to go off together with the
    // message.
    EXPECT_FALSE(control<QPushButton>("?OK")->isEnabled());
}

TEST_F(SheetChooser, AProductThatCannotPrintIsListedMarkedWithItsReasonAndOkStaysOff)
{
    openChooser();
    // Typed in small letters on purpose: the product is written SL113, so the search must not
    // depend on case.
    search("sl113");
    ASSERT_EQ(products()->model()->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), "SheetLabels SL113 (cannot print)");
    // For a product that cannot print, the description column carries the reason instead.
    EXPECT_EQ(cell(0, 1), "its labels overlap by 2.3 mm");
    EXPECT_NE(status().find("SheetLabels SL113 cannot print: its labels overlap by 2.3 mm."), std::string::npos)
        << status();
    EXPECT_FALSE(control<QPushButton>("?OK")->isEnabled());

    // Among products that print it comes last; moving onto it says why it
    // cannot be chosen, moving back chooses again.
    search("sheetlabels");
    ASSERT_GT(products()->model()->rowCount(), 1);
    // No row has been clicked yet: OK is on because the narrowed list already stands on a product
    // that prints.
    EXPECT_TRUE(control<QPushButton>("?OK")->isEnabled());
    EXPECT_EQ(status().find("cannot print"), std::string::npos) << status();
    products()->setFocus();
    QTest::keyClick(products(), Qt::Key_End);
    ASSERT_TRUE(windowsSettled());
    EXPECT_EQ(cell(products()->model()->rowCount() - 1, 0), "SheetLabels SL113 (cannot print)");
    EXPECT_NE(status().find("SheetLabels SL113 cannot print"), std::string::npos) << status();
    EXPECT_FALSE(control<QPushButton>("?OK")->isEnabled());
    QTest::keyClick(products(), Qt::Key_Home);
    ASSERT_TRUE(windowsSettled());
    EXPECT_EQ(status().find("cannot print"), std::string::npos) << status();
    EXPECT_TRUE(control<QPushButton>("?OK")->isEnabled());
}

TEST_F(SheetChooser, AFontSizeLargerThanFitsIsRefusedAndOkPrintsOnTheSheetAndKeepsIt)
{
    openChooser();
    search("avery 5160");
    QComboBox* size = control<QComboBox>("?FONTSIZE");
    // Four lines of 12 points take 48 points, about 16.9 mm before any spacing, out of the label's
    // height of 25.4 mm.
    EXPECT_EQ(size->currentText().toStdString(), "12") << "four lines of 12 points fit 25.4 mm";
    // Ticked while one sheet is chosen, then carried through a search for another sheet and back,
    // until the printed page shows the frames.
    control<QCheckBox>("?FRAME")->click();
    ASSERT_TRUE(windowsSettled());

    search("avery l7651"); // 38.1 × 21.2 mm: four lines of 9 points at most
    const std::string proposed = size->currentText().toStdString();
    size->setCurrentIndex(0);
    // Qt emits activated only when the user picks an entry, not on setCurrentIndex, so the test
    // emits it itself. Without it the chooser would not hear of the choice, and the refusal would
    // never be tried.
    emit size->activated(0);
    ASSERT_TRUE(windowsSettled());
    // The refused size must not stay on show: the box returns to the size read before the attempt,
    // while the status gives the reason.
    EXPECT_EQ(size->currentText().toStdString(), proposed);
    EXPECT_NE(status().find("12 points do not fit these labels"), std::string::npos) << status();

    search("avery 5160");
    QTest::mouseClick(control<QPushButton>("?OK"), Qt::LeftButton);
    // Printing runs on after the click, so the file is awaited for up to 30 seconds.
    ASSERT_TRUE(waitUntil([this] { return !pdfFiles().empty(); }, 30000));
    EXPECT_EQ(pdfFiles().front().filename().string().rfind("Avery 5160 ", 0), 0u);
    ASSERT_TRUE(waitUntil([this] { return !chooser(); }));
    ASSERT_FALSE(pages.empty());
    int frames = 0;
    // Each comparison adds 1 for a box and 0 for other items. Two addresses give two boxes, so the
    // 28 empty labels of the sheet of 30 must get no frame.
    for (const rt::PageItem& item : pages.front().items)
        frames += item.kind == rt::PageItem::Kind::Box;
    EXPECT_EQ(frames, 2) << "a frame around each of the two labels, as chosen";

    // Proposed next time: the sheet and the frame.
    openChooser();
    EXPECT_EQ(control<QLineEdit>("?SEARCH")->text().toStdString(), "Avery 5160");
    EXPECT_EQ(cell(0, 0), "Avery 5160");
    EXPECT_TRUE(control<QCheckBox>("?FRAME")->isChecked());
}

TEST_F(SheetChooser, TallLabelsOfferTheirLinesTurnedKeptWithTheSheetAndALabelThatHoldsNoLineSaysSoBeforeOk)
{
    openChooser();
    QCheckBox* turned = control<QCheckBox>("?TURNED");
    ASSERT_NE(turned, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(turned);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), "Turn lines along the label");
    EXPECT_EQ(turned->text().toStdString(), "&Turn lines along the label");
    search("avery 5160");
    // The choice depends on the label's shape: 66.7 mm wide by 25.4 mm high leaves it off, while
    // the label of 7 by 119 mm below turns it on.
    EXPECT_FALSE(turned->isEnabled()) << "labels wider than tall";
    EXPECT_EQ(status().find("No line fits"), std::string::npos) << status();

    search("rayfilm cd06 (box)"); // 7 × 119 mm
    ASSERT_EQ(cell(0, 0), "Rayfilm CD06 (box)");
    EXPECT_TRUE(turned->isEnabled());
    EXPECT_FALSE(turned->isChecked());
    EXPECT_NE(status().find("No line fits the labels of Rayfilm CD06 (box) even set smaller"), std::string::npos)
        << status();
    EXPECT_NE(status().find("\"Turn lines along the label\" prints them along its length."), std::string::npos)
        << status();
    // A key event needs a widget to go to, and focusWidget() can be null for a moment after the
    // window changes.
    ASSERT_TRUE(waitUntil([] { return QApplication::focusWidget() != nullptr; }));
    // Alt+T is the mnemonic set by the ampersand in the check box's text, so this proves the
    // keyboard way as well as the box itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return turned->isChecked(); }));
    ASSERT_TRUE(windowsSettled());
    EXPECT_EQ(status().find("No line fits"), std::string::npos) << status();
    const std::string description = control<QWidget>("?DRAWING")->accessibleDescription().toStdString();
    EXPECT_NE(description.find(", the lines turned along the labels"), std::string::npos) << description;

    QTest::mouseClick(control<QPushButton>("?OK"), Qt::LeftButton);
    // Both conditions are awaited together, because the file and the closing of the window need
    // not come at the same moment.
    ASSERT_TRUE(waitUntil([this] { return !pdfFiles().empty() && !chooser(); }, 30000));
    ASSERT_FALSE(pages.empty());
    const auto lines = report_testing::texts(pages.front());
    ASSERT_FALSE(lines.empty());
    for (const rt::PageItem* line : lines) {
        EXPECT_TRUE(line->turned) << line->text;
        // A turned line runs down the page, so its rectangle is tall and narrow. The factor of ten
        // fits a label 119 mm long and 7 mm wide, and would fail for a line merely flagged as
        // turned but laid out across.
        EXPECT_GT(line->at.height, line->at.width * 10) << line->text;
        EXPECT_FALSE(line->cut) << line->text;
    }

    // Kept with the sheet: turned again when it is chosen again, and not on
    // another tall sheet.
    openChooser();
    EXPECT_EQ(cell(0, 0), "Rayfilm CD06 (box)");
    EXPECT_TRUE(control<QCheckBox>("?TURNED")->isChecked());
    search("hisago op1904-n");
    ASSERT_EQ(cell(0, 0), "Hisago OP1904-N");
    EXPECT_TRUE(control<QCheckBox>("?TURNED")->isEnabled());
    // Enabled but not ticked: the choice belongs to the one sheet it was printed with and must not
    // pass to the next tall one.
    EXPECT_FALSE(control<QCheckBox>("?TURNED")->isChecked());
    search("rayfilm cd06 (box)");
    EXPECT_TRUE(control<QCheckBox>("?TURNED")->isChecked());
}

// The paper as the drawing paints it: the extent of its white pixels.
QSize paperDrawn(QWidget& drawing)
{
    const QImage image = drawing.grab().toImage();
    // The bounds start inside out, so the first white pixel sets all four. White from column 10 to
    // column 109 gives 109 - 10 + 1 = 100 pixels.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(255, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QSize() : QSize(right - left + 1, bottom - top + 1);
}

TEST_F(SheetChooser, TheDrawingGrowsWithTheWindowAndTheChoicesKeepUnderIt)
{
    openChooser();
    search("avery l7160");
    QWidget* drawing = control<QWidget>("?DRAWING");
    auto* sub = qobject_cast<QMdiSubWindow*>(chooser()->parentWidget());
    ASSERT_NE(sub, nullptr);
    // Sizes are taken before the resize, since the test compares growth and not absolute pixels,
    // which vary with fonts and style.
    const QSize before = drawing->size();
    const QSize paperBefore = paperDrawn(*drawing);
    const int listBefore = products()->width();
    ASSERT_GT(paperBefore.height(), 0);
    sub->resize(sub->size() + QSize(400, 300));
    // The layout follows the resize through events, so the new height is awaited before anything
    // is measured.
    ASSERT_TRUE(waitUntil([&] { return drawing->height() > before.height(); }));
    ASSERT_TRUE(windowsSettled());
    EXPECT_EQ(drawing->height(), before.height() + 300);
    EXPECT_EQ(drawing->width(), before.width() + 200) << "half the width the window gained";
    // The list takes the other half: 200 + 200 makes up the 400 pixels gained.
    EXPECT_EQ(products()->width(), listBefore + 200);
    // An A4 sheet is as high as the drawing: it grows with it.
    const QSize paperAfter = paperDrawn(*drawing);
    // The limits lie below the full gain: 300 pixels more in height mean about 300 × 210 / 297 =
    // 212 more in width for an A4 sheet, and margins or rounding may take some of that.
    EXPECT_GT(paperAfter.height(), paperBefore.height() + 250) << paperAfter.height();
    EXPECT_GT(paperAfter.width(), paperBefore.width() + 150) << paperAfter.width();
    QWidget* status = control<QWidget>("?STATUS");
    for (const char* equate : {"?ALIGNMENT", "?FONTSIZE", "?CLOSEUP", "?FRAME", "?TURNED"}) {
        QWidget* choice = control<QWidget>(equate);
        // Each choice has to lie between the drawing's lower edge and the status, so a taller
        // drawing may neither cover the choices nor push them into the text.
        EXPECT_GE(choice->y(), drawing->y() + drawing->height()) << equate;
        EXPECT_LE(choice->y() + choice->height(), status->y()) << equate;
        EXPECT_GE(choice->x(), drawing->x()) << equate;
    }
    EXPECT_TRUE(chooser()->rect().contains(QRect(control<QWidget>("?CANCEL")->pos(), control<QWidget>("?CANCEL")->size())));
}

// Null while no form is visible, which the tests use to learn that it has opened, or that it has
// saved and closed.
QWidget* sheetForm()
{
    return testing_support::visibleWindow("LABELSONSHEET$SHEETFORM");
}

// Replaces a field's text through key events. The form must be open, as its pointer is used
// unchecked; an unknown field name ends only this helper.
void type(const char* equate, const QString& text)
{
    auto* entry = sheetForm()->findChild<QLineEdit*>(equate);
    ASSERT_NE(entry, nullptr) << equate;
    entry->setFocus();
    entry->selectAll();
    QTest::keyClick(entry, Qt::Key_Backspace);
    QTest::keyClicks(entry, text);
}

TEST_F(SheetChooser, ASheetOfYourOwnIsMadeInTheFormCheckedSavedListedAndPrinted)
{
    openChooser();
    EXPECT_FALSE(control<QPushButton>("?EDITSHEET")->isEnabled()) << "a catalogue product is not the user's to change";
    QTest::mouseClick(control<QPushButton>("?NEWSHEET"), Qt::LeftButton);
    // The chooser waits for the form, not for an event of its own.
    ASSERT_TRUE(waitUntil([] { return sheetForm() != nullptr; }));
    ASSERT_TRUE(windowsSettled());

    // Every field is named by its prompt.
    for (const auto& [equate, prompt] : {std::pair{"?NAME", "Name:"}, std::pair{"?LABELWIDTH", "Label width (mm):"},
                                         std::pair{"?HPITCH", "Horizontal pitch (mm):"}, std::pair{"?ROWS", "Rows:"}}) {
        QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(sheetForm()->findChild<QLineEdit*>(equate));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text(QAccessible::Name).toStdString(), prompt);
    }

    type("?NAME", "Office 21");
    type("?LABELWIDTH", "63.5");
    type("?LABELHEIGHT", "38.1");
    type("?ROWS", "7");
    type("?LEFT", "7.2");
    type("?TOP", "15.1");
    // Wrong on purpose: labels 63.5 mm wide set 60 mm apart would overlap by 3.5 mm. The other
    // values are valid, so the refusal can only concern this field.
    type("?HPITCH", "60");
    type("?VPITCH", "38.1");
    QTest::mouseClick(sheetForm()->findChild<QPushButton*>("?SAVE"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return !sheetForm()->findChild<QLabel*>("?MESSAGE")->text().isEmpty(); }));
    ASSERT_TRUE(windowsSettled());
    const std::string refused = sheetForm()->findChild<QLabel*>("?MESSAGE")->text().toStdString();
    EXPECT_EQ(refused, "Horizontal pitch: 60 mm is less than the label width of 63.5 mm, so the labels would overlap.");
    // The cursor must stand in the field at fault, so the user can correct it at once.
    EXPECT_EQ(QApplication::focusWidget(), sheetForm()->findChild<QLineEdit*>("?HPITCH"));
    const std::filesystem::path sheets = folder() / "data" / "adressen" / "sheets";
    EXPECT_FALSE(std::filesystem::exists(sheets / "Office 21.xml")) << "nothing is stored";

    // Only the pitch is typed again; the save succeeds only if the form kept the other entries
    // after refusing.
    type("?HPITCH", "66");
    QTest::mouseClick(sheetForm()->findChild<QPushButton*>("?SAVE"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return sheetForm() == nullptr; }));
    ASSERT_TRUE(windowsSettled());
    EXPECT_TRUE(std::filesystem::exists(sheets / "Office 21.xml"));
    // Saving puts the new sheet into the chooser's search, so it is chosen already. The brand
    // "Own" comes before the typed name, and the list adds the mark "(own)".
    EXPECT_EQ(control<QLineEdit>("?SEARCH")->text().toStdString(), "Own Office 21");
    EXPECT_EQ(cell(0, 0), "Own Office 21 (own)");
    // Seven rows were typed, so 21 labels mean three columns, which the form supplied by itself.
    // At a pitch of 66 mm they reach 7.2 + 2 × 66 + 63.5 = 202.7 mm.
    EXPECT_EQ(cell(0, 3), "21");
    EXPECT_TRUE(control<QPushButton>("?EDITSHEET")->isEnabled());

    QTest::mouseClick(control<QPushButton>("?OK"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return !pdfFiles().empty(); }, 30000));
    EXPECT_EQ(pdfFiles().front().filename().string().rfind("Own Office 21 ", 0), 0u);
    ASSERT_FALSE(pages.empty());
    const auto lines = report_testing::texts(pages.front());
    ASSERT_FALSE(lines.empty());
    // The first label's name lies inside the label the form described.
    EXPECT_GE(lines.front()->at.x.inMillimetres(), 7.2);
    EXPECT_GE(lines.front()->at.y.inMillimetres(), 15.1);
    // The label ends at 15.1 + 38.1 = 53.2 mm from the top; the line's lower edge may not pass
    // that.
    EXPECT_LE((lines.front()->at.y + lines.front()->at.height).inMillimetres(), 15.1 + 38.1);
}

TEST_F(SheetChooser, TheLabelsPageOfPrintSetupListsTheChosenSheetAfterTheSixLayouts)
{
    openChooser();
    search("avery 5160");
    QTest::mouseClick(control<QPushButton>("?OK"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return !pdfFiles().empty() && !chooser(); }, 30000));
    choose("?PRINTSETUP");
    ASSERT_TRUE(waitUntil([] { return testing_support::visibleWindow("PrintSetupDialog") != nullptr; }));
    QWidget* dialog = testing_support::visibleWindow("PrintSetupDialog");
    // The spin box carries the report's name, so this finds the entry for the chosen sheet and not
    // one of the six fixed layouts.
    auto* start = dialog->findChild<QSpinBox*>("StartAt LABELSONSHEET$REPORT");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->accessibleName().toStdString(), "Labels on Another Sheet: Avery 5160");
    // The last place to start at is the number of labels on the sheet.
    EXPECT_EQ(start->maximum(), 30);
    // Queued, so the dialog closes from the event loop while the wait below runs it, and not from
    // inside this call.
    QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([] { return testing_support::visibleWindow("PrintSetupDialog") == nullptr; }));
}

TEST_F(SheetChooser, WithoutTheCatalogueTheOwnSheetsAreListedAndTheStatusNamesThePackageAndABrokenFile)
{
    // Kept to be put back later. A null value means the variable was not set at all, which differs
    // from being set to nothing.
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    std::filesystem::create_directories(folder() / "no-catalogue");
    qputenv("XDG_DATA_DIRS", QByteArray::fromStdString((folder() / "no-catalogue").string()));
    const std::filesystem::path sheets = folder() / "data" / "adressen" / "sheets";
    std::filesystem::create_directories(sheets);
    // The stream is a temporary: it is closed at the end of the statement, so the text is on disk
    // before the catalogue is read.
    std::ofstream(sheets / "Mine.xml")
        << "<?xml version=\"1.0\"?>\n<Glabels-templates>\n"
           "  <Template brand=\"Own\" part=\"Mine\" size=\"Other\" width=\"210mm\" height=\"297mm\">\n"
           "    <Label-rectangle id=\"0\" width=\"70mm\" height=\"37mm\">\n"
           "      <Layout nx=\"3\" ny=\"8\" x0=\"0mm\" y0=\"0mm\" dx=\"70mm\" dy=\"37mm\"/>\n"
           "    </Label-rectangle>\n  </Template>\n</Glabels-templates>\n";
    std::ofstream(sheets / "Two.xml")
        << "<?xml version=\"1.0\"?>\n<Glabels-templates>\n"
           "  <Template brand=\"Own\" part=\"Two\" size=\"Other\" width=\"210mm\" height=\"297mm\">\n"
           "    <Label-rectangle id=\"0\" width=\"100mm\" height=\"50mm\">\n"
           "      <Layout nx=\"2\" ny=\"2\" x0=\"0mm\" y0=\"0mm\" dx=\"100mm\" dy=\"50mm\"/>\n"
           "    </Label-rectangle>\n"
           "    <Label-round id=\"1\" radius=\"20mm\"><Layout nx=\"1\" ny=\"1\" x0=\"10mm\" y0=\"200mm\"/></Label-round>\n"
           "  </Template>\n</Glabels-templates>\n";
    // Breaks off inside a tag on its third line, which is the line the status has to name.
    std::ofstream(sheets / "Broken.xml") << "<?xml version=\"1.0\"?>\n<Glabels-templates>\n  <Template brand=\"Own\"";
    rt::rereadCatalogue();
    openChooser();
    // Restored before the first ASSERT, since a failing one would leave the test early and pass
    // the empty folder on to the tests that follow.
    if (dataDirs.isNull())
        qunsetenv("XDG_DATA_DIRS");
    else
        qputenv("XDG_DATA_DIRS", dataDirs);
    // Two of the three files: the broken one gives no row, and does not keep the others from being
    // listed.
    ASSERT_EQ(products()->model()->rowCount(), 2);
    EXPECT_EQ(cell(0, 0), "Own Mine (own)");
    EXPECT_NE(status().find("the package glabels-data brings"), std::string::npos) << status();
    EXPECT_TRUE(control<QLabel>("?STATUS")->wordWrap()) << "a status of two lines";
    EXPECT_NE(status().find("Broken.xml (line 3"), std::string::npos) << status();
    search("own two");
    // The 2 by 2 rectangles count; the round label, the second kind on the sheet, does not.
    EXPECT_EQ(cell(0, 3), "4");
    EXPECT_NE(status().find("This sheet has 2 kinds of label; the labels print on the first kind (4 of them)."),
              std::string::npos)
        << status();
}

TEST_F(SheetChooser, ASheetSavedInOneChooserIsFoundInAnotherThatWasOpenAlready)
{
    openChooser();
    // Kept now, because once a second chooser is open chooser() may return either of them.
    QWidget* first = chooser();
    search("avery 5160");
    choose("?SHEETITEM");
    // The entry must open a second window rather than bring the first one forward.
    ASSERT_TRUE(waitUntil([this] { return frame->findChildren<QWidget*>("LABELSONSHEET$CHOOSERWINDOW").size() == 2; }));
    ASSERT_TRUE(windowsSettled());
    QWidget* second = nullptr;
    for (QWidget* window : frame->findChildren<QWidget*>("LABELSONSHEET$CHOOSERWINDOW"))
        if (window != first)
            second = window;
    ASSERT_NE(second, nullptr);
    QTest::mouseClick(second->findChild<QPushButton*>("?NEWSHEET"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return sheetForm() != nullptr; }));
    ASSERT_TRUE(windowsSettled());
    // Only the name is typed; the form's own starting values must already make a sheet that can be
    // saved.
    type("?NAME", "Shared");
    QTest::mouseClick(sheetForm()->findChild<QPushButton*>("?SAVE"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return sheetForm() == nullptr; }));
    ASSERT_TRUE(windowsSettled());

    // The first chooser still shows what it showed, and finds the new sheet.
    QTableView* list = first->findChild<rt::ListControl*>("?PRODUCTS")->view();
    // Saving elsewhere must not disturb a search in progress; the new sheet turns up here only
    // when it is searched for.
    EXPECT_EQ(list->model()->index(0, 0).data().toString().toStdString(), "Avery 5160");
    QLineEdit* line = first->findChild<QLineEdit*>("?SEARCH");
    // Typed by hand because search() works on whichever window chooser() finds, and this must be
    // the first.
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, "own shared");
    ASSERT_TRUE(windowsSettled());
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->index(0, 0).data().toString().toStdString(), "Own Shared (own)");
}

TEST_F(SheetChooser, ASheetOfYourOwnIsDeletedAfterTheQuestion)
{
    std::filesystem::create_directories(folder() / "data" / "adressen" / "sheets");
    std::ofstream(folder() / "data" / "adressen" / "sheets" / "Mine.xml")
        << "<?xml version=\"1.0\"?>\n<Glabels-templates>\n"
           "  <Template brand=\"Own\" part=\"Mine\" size=\"Other\" width=\"210mm\" height=\"297mm\">\n"
           "    <Label-rectangle id=\"0\" width=\"70mm\" height=\"37mm\">\n"
           "      <Layout nx=\"3\" ny=\"8\" x0=\"0mm\" y0=\"0mm\" dx=\"70mm\" dy=\"37mm\"/>\n"
           "    </Label-rectangle>\n  </Template>\n</Glabels-templates>\n";
    rt::rereadCatalogue();
    openChooser();
    search("own mine");
    ASSERT_EQ(cell(0, 0), "Own Mine (own)");
    QTest::mouseClick(control<QPushButton>("?DELETESHEET"), Qt::LeftButton);
    // No comes first and must leave the file alone; the same question is then asked again for the
    // Yes.
    ASSERT_TRUE(testing_support::answerMessageBox(rt::button::NO, "Delete your sheet Mine?"));
    ASSERT_TRUE(windowsSettled());
    EXPECT_TRUE(std::filesystem::exists(folder() / "data" / "adressen" / "sheets" / "Mine.xml"));
    QTest::mouseClick(control<QPushButton>("?DELETESHEET"), Qt::LeftButton);
    ASSERT_TRUE(testing_support::answerMessageBox(rt::button::YES, "Delete your sheet Mine?"));
    ASSERT_TRUE(windowsSettled());
    EXPECT_FALSE(std::filesystem::exists(folder() / "data" / "adressen" / "sheets" / "Mine.xml"));
    // The search named the deleted sheet and would now find nothing, so it is emptied and the list
    // shows other products again.
    EXPECT_EQ(control<QLineEdit>("?SEARCH")->text().toStdString(), "");
    EXPECT_NE(cell(0, 0), "Own Mine (own)");
}

} // namespace
