// Rows without street, postal code or city (contacts an address book keeps
// for their e-mail address): the import window counts them and leaves them
// out unless its check is cleared, and the message says how many it left.

#include "tests/data/second_connection.h"
#include "tests/importing/import_window_fixture.h"
#include "tests/support/gui.h"

#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace importing_testing {
namespace {

using data_testing::address;
using testing_support::answerMessageBox;
using testing_support::waitUntil;

// As Google Contacts writes them: two addresses, three contacts kept for
// their e-mail address, one with nothing but a blank street.
const char* const CONTACTS =
    "Name,E-mail 1 - Value,Address 1 - Street,Address 1 - City,Address 1 - Postal Code\r\n"
    "Anna Arndt,anna@example.org,Weg 1,Bonn,53111\r\n"
    "Newsletter,news@example.org,,,\r\n"
    "Bernd Bauer,bernd@example.org,,Ulm,\r\n"
    "Carla Christ,carla@example.org,,,\r\n"
    "Dora Dietz,,\" \",,\r\n";

TEST_F(ImportWindowTest, RowsWithoutStreetPostalCodeOrCityAreCountedAndLeftOutUnlessTheCheckIsCleared)
{
    struct Case {
        bool leaveOut;
        const char* countLine;
        const char* message;
        std::vector<std::string> stored; // in name order
    };
    const Case cases[] = {
        {true, "2 addresses to import; 3 without street, postal code or city left out; not imported: \"E-mail 1 - Value\".",
         "2 addresses added to the address file; 3 were without street, postal code or city and left out.",
         {"Anna Arndt", "Bernd Bauer"}},
        {false, "5 addresses to import; 3 of them without street, postal code or city; not imported: \"E-mail 1 - Value\".",
         "5 addresses added to the address file.",
         {"Anna Arndt", "Bernd Bauer", "Carla Christ", "Dora Dietz", "Newsletter"}},
    };
    const std::string path = writeFile("google.csv", CONTACTS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.countLine);
        data_testing::removeAddressFile();
        dropAndOpen(path);
        QCheckBox* leaveOut = check("?LEAVEOUT");
        ASSERT_NE(leaveOut, nullptr);
        EXPECT_TRUE(leaveOut->isChecked()) << "checked when the window opens";
        if (!c.leaveOut) {
            QTest::keyClick(leaveOut, Qt::Key_Space);
            ASSERT_TRUE(settled());
        }
        EXPECT_EQ(leaveOut->isChecked(), c.leaveOut);
        EXPECT_EQ(countLine(), c.countLine);
        // The preview marks each row that is left out.
        std::vector<std::string> marks;
        for (const auto& row : rows("?PREVIEW"))
            marks.push_back(row.at(0));
        const std::string out = c.leaveOut ? "left out" : "";
        EXPECT_EQ(marks, (std::vector<std::string>{"", out, "", out, out}));
        click(button("?OK"));
        EXPECT_TRUE(answerMessageBox(rt::button::OK, c.message));
        ASSERT_TRUE(waitUntil([this] { return importWindow() == nullptr; }));
        ASSERT_TRUE(settled());
        std::vector<std::string> names;
        for (const auto& stored : data_testing::SecondConnection().addresses())
            names.push_back(stored.NAME.clip());
        EXPECT_EQ(names, c.stored);
    }
}

} // namespace
} // namespace importing_testing
