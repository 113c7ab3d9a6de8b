// The import window goes through the file's addresses only when a choice
// changes how the file is read: not when it gains the focus again, not
// when a choice is made that was already in force. And what it counts it
// says before OK: postal codes that look as if they lost their leading
// zero (marked in the preview too), columns left out, and a file in which
// no street, postal code or city column is recognised.

#include "importing/import_window.h"
#include "tests/importing/import_window_fixture.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace importing_testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Makes the window active, as a user's click does, after another.
void activate(QWidget* window)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    testing_support::waitUntil([window] { return QApplication::activeWindow() == window; });
}

TEST_F(ImportWindowTest, TheFileIsGoneThroughAgainOnlyWhenAChoiceChangesHowItIsRead)
{
    std::string csv = "Name;Ort\n";
    for (int n = 1; n <= 500; ++n)
        csv += "J\xFCrgen " + std::to_string(n) + ";K\xF6ln\n";
    dropAndOpen(writeFile("alt.csv", csv));
    ASSERT_TRUE(settled());
    const long opened = importing::wholePasses();
    EXPECT_GT(opened, 0);

    for (int round = 0; round < 3; ++round) {
        activate(frame);
        activate(importWindow());
        ASSERT_TRUE(settled());
    }
    EXPECT_EQ(importing::wholePasses(), opened) << "focus changes go through nothing";

    click(check("?HEADERROW"));
    click(check("?HEADERROW"));
    ASSERT_TRUE(settled());
    const long headerTwice = importing::wholePasses();
    EXPECT_EQ(headerTwice, opened + 4) << "each change: one reading and one count";

    pick("?ENCODING", "UTF-8");
    ASSERT_TRUE(settled());
    EXPECT_EQ(importing::wholePasses(), headerTwice + 2);
    EXPECT_EQ(rows("?PREVIEW").at(0).at(1), "J\uFFFDrgen 1");
}

TEST_F(ImportWindowTest, SaysBeforeOkWhatItCountedAndMarksCodesThatLostAZero)
{
    dropAndOpen(writeFile("plz.csv", "Name;PLZ;Ort;Telefon\nAnna;1067;Dresden;1\nBert;89073;Ulm;2\n;;;4\nCarl;10115;Berlin;3\n"));
    EXPECT_EQ(rows("?PREVIEW"), (Rows{{"PLZ: leading 0?", "Anna", "", "", "1067", "Dresden"},
                                      {"", "Bert", "", "", "89073", "Ulm"},
                                      {"", "Carl", "", "", "10115", "Berlin"}}));
    EXPECT_EQ(countLine(), "3 addresses to import, 1 with a postal code that may have lost its leading 0 (marked); "
                           "1 entry with neither name nor address left out; not imported: \"Telefon\".");
    click(button("?CANCEL"));
    ASSERT_TRUE(settled());

    // Names only: left out as rows without an address, unless the user wants them.
    dropAndOpen(writeFile("namen.csv", "Display Name;Phone\nAnna Arndt;0731 1\n"));
    EXPECT_EQ(countLine(), "0 addresses to import; 1 without street, postal code or city left out; "
                           "not imported: \"Phone\".");
    QTest::keyClick(check("?LEAVEOUT"), Qt::Key_Space);
    ASSERT_TRUE(settled());
    EXPECT_EQ(countLine(), "No street, postal code or city column is recognised: only names would be imported. "
                           "1 address to import; not imported: \"Phone\".");
    EXPECT_TRUE(button("?OK")->isEnabled()) << "the user may still want the names";
    click(button("?CANCEL"));
    ASSERT_TRUE(settled());

    // Too many to name on the line: how many, and the Columns list names them.
    std::string headings = "Name;Ort";
    for (int n = 1; n <= 20; ++n)
        headings += ";Telefonnummer " + std::to_string(n);
    dropAndOpen(writeFile("breit.csv", headings + "\nAnna;Ulm\n"));
    EXPECT_EQ(countLine(), "1 address to import; 20 columns not imported (see Columns).");
    EXPECT_EQ(rows("?COLUMNS").at(2), (std::vector<std::string>{"3", "Telefonnummer 1", "(not imported)"}));
}

TEST_F(ImportWindowTest, ThePreviewPagesThroughAFileOfManyAddressesToItsEnd)
{
    std::string csv = "Name;Ort\n";
    for (int n = 1; n <= 1000; ++n)
        csv += "Adresse " + std::to_string(n) + ";Ulm\n";
    dropAndOpen(writeFile("viele.csv", csv));
    EXPECT_EQ(countLine(), "1000 addresses to import.");
    const int visible = list("?PREVIEW")->visibleRows();
    QTest::keyClick(list("?PREVIEW")->view(), Qt::Key_End);
    EXPECT_EQ(rows("?PREVIEW").back().at(1), "Adresse 1000");
    EXPECT_EQ(rows("?PREVIEW").front().at(1), "Adresse " + std::to_string(1001 - visible));
    QTest::keyClick(list("?PREVIEW")->view(), Qt::Key_PageUp);
    EXPECT_EQ(rows("?PREVIEW").front().at(1), "Adresse " + std::to_string(1001 - 2 * visible));
    QTest::keyClick(list("?PREVIEW")->view(), Qt::Key_Home);
    EXPECT_EQ(rows("?PREVIEW").front().at(1), "Adresse 1");
}

TEST_F(ImportWindowTest, AFileLargerThan64MegabytesIsReadAndCounted)
{
    // Rows of 64 bytes, up to 65 MiB.
    const std::string row = "\"Adresse mit einem recht langen Namen\";Weg 1;01067;Dresden 123\r\n";
    ASSERT_EQ(row.size(), 64u);
    const long rows = 65L * 1024 * 1024 / 64;
    std::string csv = "Name;Strasse;PLZ;Ort\r\n";
    csv.reserve(static_cast<size_t>(rows) * row.size() + csv.size());
    for (long n = 0; n < rows; ++n)
        csv += row;
    dropAndOpen(writeFile("gross.csv", csv));
    csv.clear();
    csv.shrink_to_fit();
    EXPECT_EQ(countLine(), std::to_string(rows) + " addresses to import.");
    EXPECT_EQ(this->rows("?PREVIEW").at(0), (std::vector<std::string>{"", "Adresse mit einem recht langen Namen", "",
                                                                       "Weg 1", "01067", "Dresden 123"}));
}

} // namespace
} // namespace importing_testing

namespace importing_testing {
namespace {

TEST_F(ImportWindowTest, MarksTheValuesLeftOutForWantOfRoomAndCountsThemByColumn)
{
    // A German list whose "Name" is the surname beside "Vorname", with a
    // company and a second street line that want the one addition line.
    dropAndOpen(writeFile("kunden.csv", "Name;Vorname;Firma;Stra\xDF" "e;Stra\xDF" "e 2;PLZ;Ort\r\n"
                                        "Kr\xFCger;Wilhelm;Nordwind GmbH;Hauptstr. 5;3. Stock;80538;M\xFCnchen\r\n"
                                        "Berg;Eva;;Ring 2;Hinterhaus;89073;Ulm\r\n"
                                        "Dahl;Dora;Dahl AG;\"c/o Hausverwaltung\r\nWeg 3\";Hof;04109;Leipzig\r\n"));
    EXPECT_EQ(rows("?COLUMNS").at(0), (std::vector<std::string>{"1", "Name", "Nachname"}));
    EXPECT_EQ(rows("?PREVIEW"),
              (Rows{{"left out: \"Stra\u00DFe 2\"", "Wilhelm Kr\u00FCger", "Nordwind GmbH", "Hauptstr. 5", "80538",
                     "M\u00FCnchen"},
                    {"", "Eva Berg", "Hinterhaus", "Ring 2", "89073", "Ulm"},
                    {"left out: \"Firma\", \"Stra\u00DFe 2\"", "Dora Dahl", "c/o Hausverwaltung", "Weg 3", "04109",
                     "Leipzig"}}));
    EXPECT_EQ(countLine(),
              "3 addresses to import; 3 values left out (marked): 2 of \"Stra\u00DFe 2\", 1 of \"Firma\".");
}

} // namespace
} // namespace importing_testing
