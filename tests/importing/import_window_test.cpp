// The import window of a file dropped on the frame, on real widgets and a
// real address file: what it recognises and previews, how the preview
// follows the user's choices, what OK stores and Cancel does not, files
// that are refused, and a long import cancelled part-way.

#include "data/adr_file.h"
#include "runtime/files/keyed_file.h"
#include "runtime/threads/scheduler.h"
#include "tests/data/second_connection.h"
#include "tests/importing/import_window_fixture.h"
#include "tests/reports/timer_gate.h"
#include "tests/support/gui.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace importing_testing {
namespace {

using data_testing::address;
using testing_support::answerMessageBox;
using testing_support::visibleWindow;
using testing_support::waitUntil;
using Rows = std::vector<std::vector<std::string>>;

// Reads the file through a connection of its own that lives only for this call, so a test sees
// what has been committed and not what the program still holds in memory. The records come back in
// the order they were added: OkStoresTheAddressesAndSaysHowMany relies on that when it looks at
// positions 1 and 2.
std::vector<data::AdrRecord> storedAddresses()
{
    data_testing::SecondConnection connection;
    return connection.addresses();
}

TEST_F(ImportWindowTest, ADroppedFileOpensTheWindowWithWhatWasRecognisedAndThePreview)
{
    // The path is kept because the window's file line is checked against it below; the headings
    // match the program's own field names, so each column is expected to find its field without
    // any choice being made.
    const std::string path =
        writeFile("kunden.csv", "Name;Strasse;PLZ;Ort\nAnna Schmidt;Weg 1;12345;Bonn\nBernd Meier;Gasse 2;54321;Ulm\n");
    dropAndOpen(path);
    EXPECT_EQ(choice("?ENCODING")->currentText(), "UTF-8");
    EXPECT_EQ(choice("?SEPARATOR")->currentText(), "Semicolon");
    EXPECT_TRUE(check("?HEADERROW")->isChecked());
    EXPECT_FALSE(check("?SKIPEXISTING")->isChecked());
    EXPECT_EQ(rows("?COLUMNS"), (Rows{{"1", "Name", "Name"},
                                      {"2", "Strasse", "Strasse"},
                                      {"3", "PLZ", "PLZ"},
                                      {"4", "Ort", "Ort"}}));
    // A preview row has six cells: the mark, the name, the addition, the street, the postal code
    // and the city. The file has no addition column, so the third cell stays empty.
    EXPECT_EQ(rows("?PREVIEW"), (Rows{{"", "Anna Schmidt", "", "Weg 1", "12345", "Bonn"},
                                      {"", "Bernd Meier", "", "Gasse 2", "54321", "Ulm"}}));
    EXPECT_EQ(countLine(), "2 addresses to import.");
    auto* fileLine = importWindow()->findChild<QLabel*>("?FILENAME");
    ASSERT_NE(fileLine, nullptr);
    EXPECT_TRUE(fileLine->text().contains(QString::fromStdString(path))) << fileLine->text().toStdString();

    // Lists are named for assistive technology and have their headings.
    QTableView* preview = list("?PREVIEW")->view();
    EXPECT_EQ(preview->accessibleName(), "Preview of the addresses as they will be stored");
    EXPECT_EQ(preview->model()->headerData(0, Qt::Horizontal).toString(), "Marked");
    EXPECT_EQ(preview->model()->headerData(1, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(list("?COLUMNS")->view()->accessibleName(), "Columns of the file");
    const std::pair<const char*, const char*> labelled[] = {
        {"?ENCODING", "Encoding:"}, {"?SEPARATOR", "Separator:"}, {"?FIELD", "Field of the chosen column:"}};
    // Each choice must be tied to exactly one label by an accessibility relation; a prompt that
    // merely stands beside it would leave the relations empty. The name is read from the related
    // label, not from the choice itself.
    for (const auto& [equate, prompt] : labelled) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(choice(equate));
        ASSERT_NE(accessible, nullptr) << equate;
        const auto labels = accessible->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << equate;
        EXPECT_EQ(labels.front().first->text(QAccessible::Name).toStdString(), prompt);
    }
    for (const char* equate : {"?HEADERROW", "?SKIPEXISTING"})
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(check(equate))->text(QAccessible::Name).isEmpty());
    // This test makes no address file beforehand, so one found here could only have come from
    // opening the window or working its preview.
    EXPECT_FALSE(std::filesystem::exists(file())) << "the file is not even opened before OK";
}

TEST_F(ImportWindowTest, OkStoresTheAddressesAndSaysHowMany)
{
    // One address of the dropped file is stored beforehand, so that one of its two rows is a
    // duplicate when existing addresses are to be skipped.
    data_testing::makeAddressFile({address("Anna Schmidt", "", "Weg 1", "12345", "Bonn")});
    const std::string path =
        writeFile("kunden.csv", "Name;Strasse;PLZ;Ort\nAnna Schmidt;Weg 1;12345;Bonn\nBernd Meier;Gasse 2;54321;Ulm\n");

    struct Case {
        bool skip;
        const char* message;
        size_t storedAfter;
    };
    // The cases run in this order on the same address file, and the counts build on each other: 1
    // stored, then 1 added with skipping makes 2, then 2 added without skipping makes 4. Swapping
    // them would change both the messages and the totals.
    const Case cases[] = {
        {true, "1 address added to the address file; 1 was already in the file and left out.", 2},
        {false, "2 addresses added to the address file.", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        dropAndOpen(path);
        // The check is clear in a newly opened window, so one press of Space sets it; the second
        // case leaves it alone and therefore stores duplicates.
        if (c.skip)
            QTest::keyClick(check("?SKIPEXISTING"), Qt::Key_Space);
        click(button("?OK"));
        EXPECT_TRUE(answerMessageBox(rt::button::OK, c.message));
        // The window has to be gone before the next round drops the file again, or importWindow()
        // could still find the one from this round.
        ASSERT_TRUE(waitUntil([this] { return importWindow() == nullptr; }));
        ASSERT_TRUE(settled());
        EXPECT_EQ(storedAddresses().size(), c.storedAfter);
    }
    const auto stored = storedAddresses();
    // Position 1 is the row added in the first round, when Anna was skipped. Position 2 is Anna
    // again, the first row of the second round, which shows that duplicates are added behind the
    // existing records and replace nothing.
    EXPECT_EQ(stored[1], address("Bernd Meier", "", "Gasse 2", "54321", "Ulm"));
    EXPECT_EQ(stored[2], address("Anna Schmidt", "", "Weg 1", "12345", "Bonn"));
    EXPECT_EQ(data::ADRUSECOUNT, 0) << "the file is given back";
}

// Both ways out are tried on the same file, one after the other. Neither may put up a message, and
// the address stored beforehand must be the only one left at the end.
TEST_F(ImportWindowTest, CancelAndTheCloseBoxStoreNothing)
{
    data_testing::makeAddressFile({address("Anna Schmidt")});
    const std::string path = writeFile("kunden.csv", "Name;Ort\nBernd Meier;Ulm\n");
    dropAndOpen(path);
    click(button("?CANCEL"));
    ASSERT_TRUE(waitUntil([this] { return importWindow() == nullptr; }));
    dropAndOpen(path);
    importWindow()->close();
    ASSERT_TRUE(waitUntil([this] { return importWindow() == nullptr; }));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(testing_support::messageBoxes().empty());
    EXPECT_EQ(storedAddresses(), (std::vector<data::AdrRecord>{address("Anna Schmidt")}));
}

TEST_F(ImportWindowTest, ChangingTheEncodingReadsTheFileAgain)
{
    // Windows-1252, with umlauts.
    dropAndOpen(writeFile("alt.csv", "Name;Ort\nJ\xFCrgen M\xFCller;K\xF6ln\n"));
    // The bytes FC and F6 standing alone are not valid UTF-8, so the file cannot be recognised as
    // that and is taken as Windows-1252.
    EXPECT_EQ(choice("?ENCODING")->currentText(), "Windows-1252");
    EXPECT_EQ(rows("?PREVIEW"), (Rows{{"", "Jürgen Müller", "", "", "", "Köln"}}));
    // The rows alternate between readable and replaced umlauts, so each pick must change the
    // preview and a stale one would fail. Windows-1252 and ISO-8859-15 agree on the bytes FC and
    // F6; read as UTF-8, each of these bytes becomes one U+FFFD.
    const struct {
        const char* encoding;
        const char* name;
        const char* ort;
    } cases[] = {
        {"UTF-8", "J\uFFFDrgen M\uFFFDller", "K\uFFFDln"},
        {"ISO-8859-15", "Jürgen Müller", "Köln"},
        {"UTF-8 with BOM", "J\uFFFDrgen M\uFFFDller", "K\uFFFDln"},
        {"Windows-1252", "Jürgen Müller", "Köln"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        pick("?ENCODING", c.encoding);
        EXPECT_EQ(choice("?ENCODING")->currentText().toStdString(), c.encoding);
        EXPECT_EQ(rows("?PREVIEW"), (Rows{{"", c.name, "", "", "", c.ort}}));
    }
    // The last case left the encoding that was recognised at first. Going back to UTF-8 before OK
    // makes the stored text differ from it, so the record shows which of the two the import used.
    pick("?ENCODING", "UTF-8");
    click(button("?OK"));
    EXPECT_TRUE(answerMessageBox(rt::button::OK, "1 address added"));
    EXPECT_EQ(storedAddresses(), (std::vector<data::AdrRecord>{address("J\uFFFDrgen M\uFFFDller", "", "", "", "K\uFFFDln")}))
        << "stored as the encoding chosen reads it";
}

TEST_F(ImportWindowTest, TheColumnsMappingChangesWhatGoesWhere)
{
    // No headings: the columns are taken in the record's order at first.
    dropAndOpen(writeFile("liste.csv", "Anna Schmidt,Weg 1,12345,Bonn\nBernd Meier,Gasse 2,54321,Ulm\n"));
    EXPECT_EQ(choice("?SEPARATOR")->currentText(), "Comma");
    EXPECT_FALSE(check("?HEADERROW")->isChecked());
    // Taken in the record's order, the four columns fill name, addition, street and postal code.
    // So "Weg 1" stands in the addition, "12345" in the street and "Bonn" in the postal code, and
    // the city stays empty.
    EXPECT_EQ(rows("?PREVIEW")[0], (std::vector<std::string>{"", "Anna Schmidt", "Weg 1", "12345", "Bonn", ""}));

    // Column 1 already holds the name; the other three each have to move one field further on.
    const std::pair<int, const char*> choices[] = {{2, "Strasse"}, {3, "PLZ"}, {4, "Ort"}};
    for (const auto& [column, field] : choices) {
        // The field choice acts on the column chosen in the list, so the row must be clicked
        // before the field is picked.
        clickRow("?COLUMNS", column);
        pick("?FIELD", field);
    }
    // Without a heading row the middle cell shows the column's value from the first line in place
    // of a heading.
    EXPECT_EQ(rows("?COLUMNS"), (Rows{{"1", "Anna Schmidt", "Name"},
                                      {"2", "Weg 1", "Strasse"},
                                      {"3", "12345", "PLZ"},
                                      {"4", "Bonn", "Ort"}}));
    EXPECT_EQ(rows("?PREVIEW"), (Rows{{"", "Anna Schmidt", "", "Weg 1", "12345", "Bonn"},
                                      {"", "Bernd Meier", "", "Gasse 2", "54321", "Ulm"}}));
    // The field of the column chosen shows in the choice.
    clickRow("?COLUMNS", 1);
    EXPECT_EQ(choice("?FIELD")->currentText(), "Name");

    // Without a name column nothing can be imported.
    pick("?FIELD", "(not imported)");
    // Taking away the only name column empties the preview, explains itself on the count line and
    // disables OK. Giving the column its name field back must enable OK again without reopening
    // the file.
    EXPECT_TRUE(rows("?PREVIEW").empty());
    EXPECT_NE(countLine().find("No column holds the name"), std::string::npos) << countLine();
    EXPECT_FALSE(button("?OK")->isEnabled());
    pick("?FIELD", "Name");
    EXPECT_TRUE(button("?OK")->isEnabled());

    click(button("?OK"));
    EXPECT_TRUE(answerMessageBox(rt::button::OK, "2 addresses added"));
    EXPECT_EQ(storedAddresses(), (std::vector<data::AdrRecord>{address("Anna Schmidt", "", "Weg 1", "12345", "Bonn"),
                                                                 address("Bernd Meier", "", "Gasse 2", "54321", "Ulm")}));
}

TEST_F(ImportWindowTest, TheHeadingRowAndTheSeparatorCanBeChosen)
{
    dropAndOpen(writeFile("liste.csv", "Name;Ort\nAnna;Bonn\n"));
    // The heading row was recognised when the file was opened, so the first Space clears the check
    // and the second sets it again.
    QTest::keyClick(check("?HEADERROW"), Qt::Key_Space);
    EXPECT_EQ(rows("?PREVIEW"), (Rows{{"", "Name", "", "", "", "Ort"}, {"", "Anna", "", "", "", "Bonn"}}))
        << "the headings are an address now";
    QTest::keyClick(check("?HEADERROW"), Qt::Key_Space);
    EXPECT_EQ(rows("?PREVIEW"), (Rows{{"", "Anna", "", "", "", "Bonn"}}));

    // Other columns: their fields and the heading row are recognised anew.
    pick("?SEPARATOR", "Comma");
    // Neither line contains a comma, so each becomes one column holding the whole line. "Name;Ort"
    // is no longer a heading that is recognised, which clears the check and turns both lines into
    // entries.
    EXPECT_EQ(rows("?COLUMNS"), (Rows{{"1", "Name;Ort", "Name"}}));
    EXPECT_FALSE(check("?HEADERROW")->isChecked());
    // Names only now, which an import leaves out unless asked.
    EXPECT_EQ(rows("?PREVIEW"), (Rows{{"left out", "Name;Ort", "", "", "", ""},
                                      {"left out", "Anna;Bonn", "", "", "", ""}}));
}

TEST_F(ImportWindowTest, AddressesWithAFieldCutAreMarked)
{
    // The name is cut to 40 characters and the postal code to 5, so "1234567" becomes "12345". The
    // lower-case x also sorts behind "Kurz" and "Normal", which is why the first row of the file
    // is the third one stored.
    const std::string longName(300, 'x');
    dropAndOpen(writeFile("lang.csv", "Name;PLZ;Ort\n" + longName + ";12345;Bonn\nKurz;1234567;Ulm\nNormal;12345;Ulm\n"));
    const Rows preview = rows("?PREVIEW");
    ASSERT_EQ(preview.size(), 3u);
    // The mark names the field that was cut, and the cells show the shortened value as it will be
    // stored. The third row fits and has no mark, so the count line speaks of 2 out of 3.
    EXPECT_EQ(preview[0], (std::vector<std::string>{"Name", std::string(40, 'x'), "", "", "12345", "Bonn"}));
    EXPECT_EQ(preview[1], (std::vector<std::string>{"PLZ", "Kurz", "", "", "12345", "Ulm"}));
    EXPECT_EQ(preview[2][0], "");
    EXPECT_EQ(countLine(), "3 addresses to import, 2 with a field cut (marked in the preview).");

    click(button("?OK"));
    EXPECT_TRUE(answerMessageBox(rt::button::OK, "3 addresses added to the address file; 2 have a field cut"));
    // Added in name order.
    EXPECT_EQ(storedAddresses().at(2), address(std::string(40, 'x'), "", "", "12345", "Bonn"));
}

TEST_F(ImportWindowTest, ThePreviewScrollsThroughEveryAddress)
{
    std::string csv = "Name;Ort\n";
    for (int n = 1; n <= 40; ++n)
        csv += "Adresse " + std::to_string(n) + ";Ulm\n";
    dropAndOpen(writeFile("viele.csv", csv));
    const int visible = list("?PREVIEW")->visibleRows();
    // The steps below need these bounds. After End and PageUp the first row is 41 - 2 * visible,
    // which stays at 1 or more only while visible is at most 20; a list of one or two rows would
    // hardly show paging.
    ASSERT_GT(visible, 2);
    ASSERT_LT(visible, 20);
    const auto firstShown = [this] { return rows("?PREVIEW").at(0).at(1); };
    const auto lastShown = [this] { return rows("?PREVIEW").back().at(1); };
    EXPECT_EQ(firstShown(), "Adresse 1");
    // The list holds just the page in view, not the 40 addresses, so the first and last rows tell
    // where the page stands.
    EXPECT_EQ(static_cast<int>(rows("?PREVIEW").size()), visible);

    // Each key starts from where the one before it left the list. With 10 visible rows the first
    // address goes to 11, 31, 21 and back to 1, and the last one shown is 9 further on each time.
    const struct {
        Qt::Key key;
        int first; // the first address shown after the key
    } steps[] = {{Qt::Key_PageDown, 1 + visible}, {Qt::Key_End, 41 - visible}, {Qt::Key_PageUp, 41 - 2 * visible},
                 {Qt::Key_Home, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        QTest::keyClick(list("?PREVIEW")->view(), step.key);
        EXPECT_EQ(firstShown(), "Adresse " + std::to_string(step.first));
        EXPECT_EQ(lastShown(), "Adresse " + std::to_string(step.first + visible - 1));
    }
    EXPECT_EQ(countLine(), "40 addresses to import.");
}

TEST_F(ImportWindowTest, AVcardFileHasNoColumnsToChoose)
{
    // In the ADR line the street is the third part, the city the fourth and the postal code the
    // sixth; the preview puts the postal code before the city.
    dropAndOpen(writeFile("karten.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna Schmidt\r\n"
                                        "ADR:;;Weg 1;Bonn;;12345;\r\nEND:VCARD\r\n"));
    EXPECT_EQ(rows("?PREVIEW"), (Rows{{"", "Anna Schmidt", "", "Weg 1", "12345", "Bonn"}}));
    // A card names its own fields, so separator, heading row and field mapping have nothing to act
    // on. The encoding still decides how the text is read and stays open to choice.
    for (const char* equate : {"?SEPARATOR", "?FIELD"})
        EXPECT_FALSE(choice(equate)->isEnabled()) << equate;
    EXPECT_FALSE(check("?HEADERROW")->isEnabled());
    EXPECT_TRUE(choice("?ENCODING")->isEnabled());
    click(button("?OK"));
    EXPECT_TRUE(answerMessageBox(rt::button::OK, "1 address added"));
    EXPECT_EQ(storedAddresses().size(), 1u);
}

TEST_F(ImportWindowTest, ARefusedFileGivesAMessageAndNoWindow)
{
    data_testing::makeAddressFile({address("Anna Schmidt")});
    // The bytes are a std::string because the second case contains zeros: it is built with its
    // length of 16, as a plain literal would end at the first zero.
    const struct {
        const char* file;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"leer.csv", "", "The file is empty"},
        {"bild.csv", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "binary data"},
        {"brief.csv", "Sehr geehrte Damen und Herren\nanbei die Liste\n", "neither CSV nor vCard"},
        {"karten.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nEND:VCARD\r\n", "no card with a name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The drop itself is taken even for a file that is then refused; the refusal arrives
        // afterwards as a message box, and no import window opens.
        ASSERT_TRUE(drop(writeFile(c.file, c.bytes)));
        EXPECT_TRUE(answerMessageBox(rt::button::OK, c.message));
        EXPECT_EQ(importWindow(), nullptr);
    }
    ASSERT_TRUE(settled());
    EXPECT_TRUE(testing_support::messageBoxes().empty()) << "one message for each file";
    EXPECT_EQ(storedAddresses(), (std::vector<data::AdrRecord>{address("Anna Schmidt")}));
}

TEST_F(ImportWindowTest, ADropOnABrowseOpensTheWindowAndTheBrowseShowsTheNewAddressesWhenItReloads)
{
    data_testing::makeAddressFile({address("Carla Neumann")});
    frame->findChild<QAction*>("?BROWSENAMEITEM")->trigger();
    QWidget* browse = nullptr;
    // The browse is opened before the drop, so the address file is already in use when the import
    // begins.
    ASSERT_TRUE(waitUntil([&] { return (browse = visibleWindow("BROWSEBYNAME$BROWSEWINDOW")) != nullptr; }));
    ASSERT_TRUE(settled());
    auto* browseList = dynamic_cast<rt::ListControl*>(browse->findChild<QWidget*>("?LIST"));
    ASSERT_NE(browseList, nullptr);

    // The file is dropped on the view inside the browse's list, not on the frame's own area, so
    // the drop has to be taken there too.
    dropAndOpen(writeFile("neu.csv", "Name;Ort\nAnna Schmidt;Bonn\nBernd Meier;Ulm\n"), browseList->view());
    click(button("?OK"));
    EXPECT_TRUE(answerMessageBox(rt::button::OK, "2 addresses added"));
    ASSERT_TRUE(waitUntil([this] { return importWindow() == nullptr; }));
    // The import has given up its own use of the file, and the one use left is the browse's; 0
    // here would mean the file was closed under the open browse.
    EXPECT_EQ(data::ADRUSECOUNT, 1) << "the browse still has the file";

    QTest::keyClick(browseList->view(), Qt::Key_Home); // the browse reads its first page again
    ASSERT_TRUE(settled());
    const QAbstractItemModel* model = browseList->view()->model();
    std::vector<std::string> names;
    for (int row = 0; row < model->rowCount(); ++row)
        names.push_back(model->index(row, 0).data().toString().toStdString());
    // Carla was stored first, but the browse lists by name, so both imported addresses must appear
    // above her.
    EXPECT_EQ(names, (std::vector<std::string>{"Anna Schmidt", "Bernd Meier", "Carla Neumann"}));
}

TEST_F(ImportWindowTest, CancelDuringALongImportKeepsWhatWasCommitted)
{
    // The gate must exist before the import starts, since importPartly uses it to hold the
    // progress window after two transactions.
    report_testing::TimerGate gate("IMPORTADDRESSES$PROGRESSWINDOW");
    QLabel* done = importPartly(gate, 5000, 2);
    ASSERT_NE(done, nullptr);
    QAccessibleInterface* bar =
        QAccessible::queryAccessibleInterface(done->window()->findChild<QWidget*>("?PROGRESS:THERMOMETER"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
    // The figure is read from the window, so the test assumes nothing about how many addresses one
    // transaction takes. The percentage is cut, not rounded: 299 of 5000 would show as 5%.
    const long committed = shownDone(done);
    EXPECT_EQ(bar->text(QAccessible::Value).toStdString(), std::to_string(committed * 100 / 5000) + "%");
    // Cancel is clicked while the gate still holds the import, and only then is the gate opened.
    // The other way round, further transactions could be committed and the count read above would
    // no longer match.
    QTest::mouseClick(done->window()->findChild<QPushButton*>("?PROGRESS:CANCEL"), Qt::LeftButton);
    gate.open();
    EXPECT_TRUE(answerMessageBox(rt::button::OK, "The import was cancelled: " + std::to_string(committed) +
                                                     " addresses were added"));
    EXPECT_EQ(storedAddresses().size(), static_cast<size_t>(committed));
    EXPECT_EQ(visibleWindow("IMPORTADDRESSES$PROGRESSWINDOW"), nullptr);
}

TEST_F(ImportWindowTest, ExitEndsTheProgramWhileTheImportWindowIsOpen)
{
    data_testing::makeAddressFile({});
    const std::string path = writeFile("kunden.csv", "Name\nAnna Schmidt\n");
    dropAndOpen(path);
    // Exit is chosen with the import window still open and OK never pressed: the program has to
    // end by itself, and the address file has to stay empty.
    frame->findChild<QAction*>("?EXIT")->trigger();
    ASSERT_TRUE(waitUntil([] { return rt::scheduler::programEnded(); }));
    EXPECT_TRUE(storedAddresses().empty());
}

TEST_F(ImportWindowTest, ExitDuringALongImportKeepsWhatWasCommittedAndEndsTheProgram)
{
    data_testing::makeAddressFile({});
    report_testing::TimerGate gate("IMPORTADDRESSES$PROGRESSWINDOW");
    QLabel* done = importPartly(gate, 5000, 1);
    ASSERT_NE(done, nullptr);
    const long committed = shownDone(done);
    // The gate is not opened here, so the program must end while the import is still held
    // part-way, keeping the transaction that was already committed.
    frame->findChild<QAction*>("?EXIT")->trigger();
    ASSERT_TRUE(waitUntil([] { return rt::scheduler::programEnded(); }));
    EXPECT_EQ(storedAddresses().size(), static_cast<size_t>(committed));
}

TEST_F(ImportWindowTest, AFailurePartWaySaysHowManyWereAdded)
{
    data_testing::makeAddressFile({});
    // The wait for a locked file is made short, so that the import gives up soon after it meets
    // the lock taken below.
    rt::setBusyTimeout(20);
    report_testing::TimerGate gate("IMPORTADDRESSES$PROGRESSWINDOW");
    QLabel* done = importPartly(gate, 5000, 2);
    ASSERT_NE(done, nullptr);
    const long committed = shownDone(done);
    // Another workstation holds the file longer than the import waits.
    data_testing::SecondConnection other;
    // The exclusive lock can only be had because the import holds no transaction open between two
    // of its steps; taken while the gate is closed, it is what the very next transaction runs
    // into.
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK) << other.lastError();
    gate.open();
    EXPECT_TRUE(answerMessageBox(rt::button::OK, std::to_string(committed) + " addresses were added before that"));
    EXPECT_EQ(visibleWindow("IMPORTADDRESSES$PROGRESSWINDOW"), nullptr);
    // The lock is released before the records are counted. The number stored must equal the number
    // shown before the failure, so the failed transaction left nothing behind, and the use count
    // below shows that the file was given back.
    ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    EXPECT_EQ(other.addresses().size(), static_cast<size_t>(committed));
    EXPECT_EQ(data::ADRUSECOUNT, 0);
}

} // namespace
} // namespace importing_testing
