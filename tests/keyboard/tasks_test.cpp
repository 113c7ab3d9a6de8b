// Each task of the program done by keys alone, from the frame's menus to
// what it leaves in the file, on paper or on disk: adding, changing and
// deleting an address, browsing and locating in the browse, every label
// run and the list, a run on a catalogue sheet, envelopes, one label of
// the browse's address, choosing addresses, finding duplicates, importing,
// exporting and Print Setup.

#include "definitions/label_reports.h"
#include "runtime/catalogue/catalogue.h"
#include "runtime/report/print_settings.h"
#include "tests/data/second_connection.h"
#include "tests/keyboard/keyboard_fixture.h"
#include "tests/reports/pdf_reading.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QFileInfo>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QStatusBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using data_testing::address;
using data_testing::SecondConnection;
using keyboard_testing::KeyboardTest;
using testing_support::visibleWindow;
using testing_support::waitUntil;
using testing_support::windowsSettled;

// Listed in the order of their names, as sorted() returns them, so a test that leaves the names
// alone can compare stored() with this directly. Adams is the first row of the browse and Zander
// the last.
const std::vector<data::AdrRecord> ADDRESSES = {
    address("Adams, Anna", "", "Ahornweg 1", "10115", "Berlin"),
    address("Berger, Bernd", "", "Birkenweg 2", "20095", "Hamburg"),
    address("Mueller, Max", "", "Marktplatz 3", "80331", "Muenchen"),
    address("Zander, Zoe", "", "Zollstrasse 4", "50667", "Koeln"),
};

// Puts what was read and what is expected into one order before they are compared. Records with
// equal names come in no fixed order, so a test that compares whole lists needs distinct names.
std::vector<data::AdrRecord> sorted(std::vector<data::AdrRecord> records)
{
    std::sort(records.begin(), records.end(),
              [](const data::AdrRecord& a, const data::AdrRecord& b) { return a.NAME.clip() < b.NAME.clip(); });
    return records;
}

// The steps that the tasks share. SetUp leaves the frame unstarted, since the records differ from
// test to test: each test calls start() itself before it presses a key.
class ByKeys : public KeyboardTest {
protected:
    void SetUp() override
    {
        KeyboardTest::SetUp();
        // Done before a test calls start(), so the frame comes up with the test's own data folder
        // in the environment.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder() / "data").string()));
        rt::rereadCatalogue();
    }
    void TearDown() override
    {
        // The frame goes down first, while the variable still names the test's folder.
        KeyboardTest::TearDown();
        qunsetenv("XDG_DATA_HOME");
    }
    void start(const std::vector<data::AdrRecord>& records = ADDRESSES)
    {
        // The file must exist before the frame starts, so that the program finds these records in
        // it.
        data_testing::makeAddressFile(records);
        startFrame();
    }
    // Browse, Browse by Name; the list has the focus.
    void openBrowse()
    {
        menu(Qt::Key_B, Qt::Key_N);
        ASSERT_NE(shown("BROWSEBYNAME$BROWSEWINDOW"), nullptr);
        ASSERT_TRUE(focused("?LIST"));
    }
    QWidget* form() { return shown("UPDATEPROC$FORMWINDOW"); }
    // A prompt's letter, then the entry's text typed over what it held.
    void fill(Qt::Key letter, const QString& text)
    {
        press(letter, Qt::AltModifier);
        // Selects the old text so that the first character typed replaces it; otherwise "Bremen"
        // would be typed into "Hamburg". The letter is that of the window in front: O leads to the
        // town in the address form, but to the upper PLZ in the choice window.
        press(Qt::Key_A, Qt::ControlModifier);
        type(text);
    }
    // Reads the file through a SecondConnection and not from the program's windows, so a change
    // that is only on the screen does not count as stored.
    std::vector<data::AdrRecord> stored() { return sorted(SecondConnection().addresses()); }
    std::string pdfText(const std::string& begins)
    {
        std::filesystem::path found;
        EXPECT_TRUE(waitUntil(
            [&] {
                for (const auto& pdf : pdfFiles())
                    if (pdf.filename().string().rfind(begins, 0) == 0)
                        found = pdf;
                return !found.empty();
            },
            30000))
            << begins;
        // The words are joined by blanks so that a name of two words, such as "Adams, Anna", can
        // be found in one search. Without a file the text stays empty, after the wait has already
        // recorded its failure.
        std::string text;
        if (!found.empty())
            for (const report_testing::PdfWord& word : report_testing::pdfWords(found))
                text += word.text + " ";
        return text;
    }
    // Says which addresses are chosen, such as "2 of 4 addresses: PLZ 20000–59999", and is empty
    // while all of them are.
    std::string chosenInStatusBar() const
    {
        return frame->statusBar()->findChild<QLabel*>("StatusSection2")->text().toStdString();
    }
};

TEST_F(ByKeys, AddAnAddress)
{
    start();
    openBrowse();
    press(Qt::Key_Insert);
    ASSERT_NE(form(), nullptr);
    ASSERT_TRUE(focused("?ADR:NAME"));
    type("Krause, Karl");
    // The line after the name is reached by Tab, the three entries below by the letters of their
    // prompts.
    press(Qt::Key_Tab);
    type("c/o Kunz");
    fill(Qt::Key_S, "Kirchgasse 5");
    fill(Qt::Key_P, "01067");
    fill(Qt::Key_O, "Dresden");
    press(Qt::Key_Return);
    // The form closes once the record is saved, so the file is read only after that.
    ASSERT_TRUE(waitUntil([] { return !visibleWindow("UPDATEPROC$FORMWINDOW"); }));
    // The new record is appended at the end here, and sorted() moves Krause between Berger and
    // Mueller, where the browse shows it too.
    auto expected = ADDRESSES;
    expected.push_back(address("Krause, Karl", "c/o Kunz", "Kirchgasse 5", "01067", "Dresden"));
    EXPECT_EQ(stored(), sorted(expected));
    EXPECT_EQ(browsed(), (std::vector<std::string>{"Adams, Anna", "Berger, Bernd", "Krause, Karl", "Mueller, Max",
                                                   "Zander, Zoe"}));
}

TEST_F(ByKeys, ChangeAnAddress)
{
    start();
    openBrowse();
    press(Qt::Key_Down);
    ASSERT_EQ(selectedName(), "Berger, Bernd");
    // Enter in the list presses Change, the window's default button.
    press(Qt::Key_Return);
    ASSERT_NE(form(), nullptr);
    fill(Qt::Key_O, "Bremen");
    fill(Qt::Key_P, "28195");
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([] { return !visibleWindow("UPDATEPROC$FORMWINDOW"); }));
    auto expected = ADDRESSES;
    expected[1] = address("Berger, Bernd", "", "Birkenweg 2", "28195", "Bremen");
    // The name is unchanged, so the expected records are still in order and need no sorting.
    EXPECT_EQ(stored(), expected);
}

TEST_F(ByKeys, LeaveAChangeUnsavedAfterTheQuestion)
{
    start();
    openBrowse();
    // Change by its letter this time, where the test before used Enter in the list.
    press(Qt::Key_C, Qt::AltModifier);
    ASSERT_NE(form(), nullptr);
    fill(Qt::Key_O, "Potsdam");
    press(Qt::Key_Escape);
    ASSERT_TRUE(answer("Wollen Sie die Änderungen speichern?", "&No"));
    ASSERT_TRUE(waitUntil([] { return !visibleWindow("UPDATEPROC$FORMWINDOW"); }));
    EXPECT_EQ(stored(), ADDRESSES);
}

TEST_F(ByKeys, DeleteAnAddress)
{
    start();
    openBrowse();
    press(Qt::Key_End);
    ASSERT_EQ(selectedName(), "Zander, Zoe");
    press(Qt::Key_Delete);
    ASSERT_TRUE(answer("zum Löschen ausgewählt", "OK"));
    // Waits for the browse to drop the row before the file is compared with the first three
    // addresses.
    ASSERT_TRUE(waitUntil([this] { return browsed().size() == 3; }));
    EXPECT_EQ(stored(), std::vector<data::AdrRecord>(ADDRESSES.begin(), ADDRESSES.begin() + 3));
}

TEST_F(ByKeys, BrowseToEitherEndAndCloseTheBrowse)
{
    start(report_testing::numberedRecords(60));
    openBrowse();
    EXPECT_EQ(selectedName(), "Name001");
    press(Qt::Key_End);
    EXPECT_EQ(selectedName(), "Name060");
    press(Qt::Key_Up);
    EXPECT_EQ(selectedName(), "Name059");
    press(Qt::Key_Home);
    EXPECT_EQ(selectedName(), "Name001");
    press(Qt::Key_PageDown);
    // How far a page goes depends on how many rows the list shows, so only the move itself is
    // checked. The numbers are padded to three digits, so comparing the names as text follows
    // their order.
    EXPECT_GT(selectedName(), "Name001");
    press(Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([] { return !visibleWindow("BROWSEBYNAME$BROWSEWINDOW"); }));
}

TEST_F(ByKeys, LocateAName)
{
    start();
    openBrowse();
    type("m");
    EXPECT_EQ(selectedName(), "Mueller, Max");
    // A new letter starts a new search and is not joined to the last one: after "m", "z" finds
    // Zander, and "b" then goes back up the list to Berger.
    type("z");
    EXPECT_EQ(selectedName(), "Zander, Zoe");
    type("b");
    EXPECT_EQ(selectedName(), "Berger, Bernd");
}

// One entry of the Report menu that prints straight away, with no window to answer first.
struct Run {
    const char* name;
    Qt::Key letter; // in the Report menu
    const char* file; // how the PDF's name begins
};

class ReportRun : public ByKeys, public ::testing::WithParamInterface<Run> {};

TEST_P(ReportRun, PrintsEveryAddress)
{
    start();
    menu(Qt::Key_R, GetParam().letter);
    const std::string text = pdfText(GetParam().file);
    for (const data::AdrRecord& record : ADDRESSES)
        EXPECT_NE(text.find(record.NAME.clip()), std::string::npos) << record.NAME.clip() << " in\n" << text;
}

// The letters are those of the entries in one menu and so differ from each other. The beginnings
// are long enough to tell the files apart, as "Labels 3 x 9" from "Labels 3 x 7 Boxed".
INSTANTIATE_TEST_SUITE_P(Runs, ReportRun,
                         ::testing::Values(Run{"Labels39", Qt::Key_3, "Labels 3 x 9 2"},
                                           Run{"Label412", Qt::Key_4, "Label 4 x 12 2"},
                                           Run{"LabelsLand75", Qt::Key_L, "Labels Landscape 7 x 5 2"},
                                           Run{"Label37B", Qt::Key_B, "Labels 3 x 7 Boxed 2"},
                                           Run{"Label38S", Qt::Key_U, "Labels 3 x 8, suppress 2"},
                                           Run{"Label410C", Qt::Key_C, "Labels 4 x 10 centered 2"},
                                           Run{"List", Qt::Key_N, "Report by Name 2"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ByKeys, PrintOnACatalogueSheet)
{
    start();
    menu(Qt::Key_R, Qt::Key_S);
    ASSERT_NE(shown("LABELSONSHEET$CHOOSERWINDOW"), nullptr);
    // Typed in small letters, though the file is expected to begin with "Avery 5160": the search
    // must not depend on case.
    fill(Qt::Key_S, "avery 5160");
    ASSERT_TRUE(windowsSettled());
    press(Qt::Key_M, Qt::AltModifier); // a frame around each label
    // The check box is tested for being visible before it is asked for its state, since the lookup
    // gives null until then.
    ASSERT_TRUE(waitUntil([] { return visibleWindow("?FRAME") && qobject_cast<QCheckBox*>(visibleWindow("?FRAME"))->isChecked(); }));
    ASSERT_TRUE(windowsSettled());
    press(Qt::Key_Return);
    const std::string text = pdfText("Avery 5160 ");
    for (const data::AdrRecord& record : ADDRESSES)
        EXPECT_NE(text.find(record.NAME.clip()), std::string::npos) << record.NAME.clip();
    ASSERT_FALSE(pages.empty());
    // Four addresses fill four labels of the first page, and each framed label leaves one box
    // among the page's items.
    const auto frames = std::count_if(pages.front().items.begin(), pages.front().items.end(),
                                      [](const rt::PageItem& item) { return item.kind == rt::PageItem::Kind::Box; });
    EXPECT_EQ(frames, 4) << "a frame around each of the four labels, as Alt+M chose";
}

TEST_F(ByKeys, PrintEnvelopes)
{
    start();
    menu(Qt::Key_R, Qt::Key_E);
    ASSERT_NE(shown("ENVELOPES$CHOOSERWINDOW"), nullptr);
    // Enter takes the chooser as it stands, without touching its entries.
    press(Qt::Key_Return);
    const std::string text = pdfText("Envelopes ");
    for (const data::AdrRecord& record : ADDRESSES)
        EXPECT_NE(text.find(record.NAME.clip()), std::string::npos) << record.NAME.clip() << " in\n" << text;
    ASSERT_TRUE(waitUntil([] { return !visibleWindow("ENVELOPES$CHOOSERWINDOW"); }));
}

TEST_F(ByKeys, PrintTheSelectedAddressOnOneLabel)
{
    start();
    openBrowse();
    press(Qt::Key_Down);
    ASSERT_EQ(selectedName(), "Berger, Bernd");
    press(Qt::Key_L, Qt::AltModifier);
    // Before any run, which sheet is in the printer: the first layout's.
    ASSERT_NE(shown("PRINTLABEL$SHEETWINDOW"), nullptr);
    press(Qt::Key_Return);
    // Any file will do here, whatever its name, but there must be exactly one.
    ASSERT_TRUE(waitUntil([this] { return pdfFiles().size() == 1; }, 30000));
    std::string text;
    for (const report_testing::PdfWord& word : report_testing::pdfWords(pdfFiles().front()))
        text += word.text + " ";
    EXPECT_NE(text.find("Berger, Bernd"), std::string::npos) << text;
    // Finding Berger alone would also hold for a run over all addresses; that Adams, the row
    // before, is missing shows that only the selected one was printed.
    EXPECT_EQ(text.find("Adams"), std::string::npos) << text;
}

TEST_F(ByKeys, ChooseAddressesAndPrintOnlyThem)
{
    start();
    menu(Qt::Key_R, Qt::Key_A);
    ASSERT_NE(shown("CHOOSEADDRESSES$CHOICEWINDOW"), nullptr);
    // Of the four, 20095 and 50667 lie between these limits, while 10115 is below and 80331 above:
    // Berger and Zander stay, Adams and Mueller drop out.
    fill(Qt::Key_P, "20000");
    fill(Qt::Key_O, "59999");
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([] { return !visibleWindow("CHOOSEADDRESSES$CHOICEWINDOW"); }));
    EXPECT_EQ(chosenInStatusBar(), "2 of 4 addresses: PLZ 20000–59999");
    // An ordinary run from the menu, to show that the choice holds for later reports after its
    // window has closed.
    menu(Qt::Key_R, Qt::Key_3);
    const std::string text = pdfText("Labels 3 x 9 ");
    EXPECT_NE(text.find("Berger"), std::string::npos) << text;
    EXPECT_NE(text.find("Zander"), std::string::npos) << text;
    EXPECT_EQ(text.find("Adams"), std::string::npos) << text;
    EXPECT_EQ(text.find("Mueller"), std::string::npos) << text;
    // And back to all of them.
    menu(Qt::Key_R, Qt::Key_A);
    ASSERT_NE(shown("CHOOSEADDRESSES$CHOICEWINDOW"), nullptr);
    press(Qt::Key_A, Qt::AltModifier);
    // All addresses sets the entries back and goes to the first.
    ASSERT_TRUE(waitUntil([] { return qobject_cast<QLineEdit*>(visibleWindow("?PLZFROM"))->text().isEmpty(); }));
    ASSERT_TRUE(focused("?PLZFROM"));
    press(Qt::Key_Return);
    // The section empties once nothing is left out any more, so an empty text stands for all
    // addresses.
    ASSERT_TRUE(waitUntil([this] { return chosenInStatusBar().empty(); })) << chosenInStatusBar();
}

TEST_F(ByKeys, FindDuplicatesAndDeleteOne)
{
    auto records = ADDRESSES;
    // The same person as Mueller in ADDRESSES, written with umlauts in name and town, so the two
    // are found together only if ü and ue are taken as equal.
    records.push_back(address("Müller, Max", "", "Marktplatz 3", "80331", "München"));
    start(records);
    menu(Qt::Key_B, Qt::Key_D);
    QWidget* window = shown("FINDDUPLICATES$DUPLICATESWINDOW");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(focused("?LIST"));
    // Moves from the first of the pair to the second, the one with the umlauts, so that deleting
    // it leaves exactly ADDRESSES.
    press(Qt::Key_Down);
    press(Qt::Key_D, Qt::AltModifier);
    ASSERT_TRUE(answer("zum Löschen ausgewählt", "OK"));
    ASSERT_TRUE(waitUntil([this] { return stored().size() == 4; }));
    EXPECT_EQ(stored(), ADDRESSES) << "the second of the two, as the list showed them";
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([] { return !visibleWindow("FINDDUPLICATES$DUPLICATESWINDOW"); }));
}

TEST_F(ByKeys, ImportAFile)
{
    start();
    const auto csv = folder() / "Kontakte.csv";
    // The file has a heading row and no column for the second address line, so that field is
    // expected to be empty in the record.
    std::ofstream(csv) << "Name;Strasse;PLZ;Ort\nKrause, Karl;Kirchgasse 5;01067;Dresden\n";
    menu(Qt::Key_F, Qt::Key_I);
    EXPECT_EQ(answerFileDialog(csv), "Import Addresses");
    ASSERT_NE(shown("IMPORTADDRESSES$IMPORTWINDOW"), nullptr);
    press(Qt::Key_Return);
    ASSERT_TRUE(answer("1 address added", "OK"));
    ASSERT_TRUE(waitUntil([] { return !visibleWindow("IMPORTADDRESSES$IMPORTWINDOW"); }));
    auto expected = ADDRESSES;
    // The PLZ keeps its leading zero only if the import treats it as text, not as a number.
    expected.push_back(address("Krause, Karl", "", "Kirchgasse 5", "01067", "Dresden"));
    EXPECT_EQ(stored(), sorted(expected));
}

TEST_F(ByKeys, ExportTheAddresses)
{
    start();
    const auto csv = folder() / "Alle.csv";
    menu(Qt::Key_F, Qt::Key_E);
    ASSERT_NE(shown("EXPORTADDRESSES$EXPORTWINDOW"), nullptr);
    press(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(answerFileDialog(csv), "Export Addresses");
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(csv); }));
    // A file exists from the moment it is opened for writing, so the test also waits for the
    // window to close before it reads the contents.
    ASSERT_TRUE(waitUntil([] { return !visibleWindow("EXPORTADDRESSES$EXPORTWINDOW"); }));
    std::stringstream written;
    written << std::ifstream(csv).rdbuf();
    for (const data::AdrRecord& record : ADDRESSES)
        EXPECT_NE(written.str().find(record.STRASSE.clip()), std::string::npos) << written.str();
}

TEST_F(ByKeys, PrintSetupKeepsWhatItsLabelsPageWasGiven)
{
    start();
    menu(Qt::Key_F, Qt::Key_P);
    ASSERT_NE(shown("PrintSetupDialog"), nullptr);
    press(Qt::Key_O, Qt::AltModifier); // Options >>
    // The dialog has its pages from the start but shows them only after Options, and the letter of
    // the Labels page needs them visible.
    ASSERT_TRUE(waitUntil([] { return visibleWindow("PrintSetupDialog")->findChild<QTabWidget*>()->isVisible(); }));
    press(Qt::Key_L, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("LabelsPage") != nullptr; }));
    press(Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([] { return qobject_cast<QCheckBox*>(visibleWindow("PreviewBeforePrinting"))->isChecked(); }));
    ASSERT_TRUE(focused("PreviewBeforePrinting"));
    // From the check to the first layout's start.
    press(Qt::Key_Tab);
    // Each layout's entry is named "StartAt " and the report's label, so this is the one for
    // LABELS39.
    ASSERT_TRUE(focused("StartAt LABELS39$REPORT"));
    press(Qt::Key_A, Qt::ControlModifier);
    type("5");
    // Without a printer, Print takes the file the dialog proposes: one its
    // Print button does not refuse as a folder.
    auto* file = visibleWindow("PrintSetupDialog")->findChild<QLineEdit*>("filename");
    ASSERT_NE(file, nullptr);
    // The test relies on Enter being accepted, so a proposal that names a folder fails here and
    // not as a timeout further down.
    ASSERT_FALSE(QFileInfo(file->text()).isDir()) << file->text().toStdString();
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([] { return !visibleWindow("PrintSetupDialog"); }));
    // Read from the settings after the dialog has closed, so this shows what Print kept and not
    // what the controls held.
    EXPECT_TRUE(rt::printSettings().preview());
    EXPECT_EQ(rt::printSettings().startLabel(defs::LABELS39_REPORT), 5);
}

} // namespace
