// A browse that meets a damaged name key part-way says why it cannot read
// on, once, and stops there as at the end of the file; the rows it could
// read stay, and the browse can still be closed.

#include "tests/browse/browse_fixture.h"
#include "tests/data/address_folder.h"
#include "tests/support/gui.h"

#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using browse_testing::BrowseTest;
using testing_support::messageBoxes;

constexpr int RECORDS = 60;
constexpr int DAMAGED = 20; // the record whose key entry points at no record

using UnreadableFile = BrowseTest;

TEST_F(UnreadableFile, IsReportedOnceAndThePageStopsBeforeTheDamage)
{
    // The names are short, so the table and its key take a page each; the
    // key's entry for a name is its last place in the file, followed by its
    // record id in one byte. Pointing that id at no record keeps the count
    // of entries right, so the open passes.
    data_testing::makeAddressFile(numbered(RECORDS));
    std::string bytes = data_testing::fileBytes(file());
    const size_t at = bytes.rfind(numberedName(DAMAGED));
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.at(at + 7), static_cast<char>(DAMAGED)) << "the key entry's record id follows its name";
    bytes[at + 7] = 100;
    data_testing::writeBytes(file(), bytes);

    openBrowse();
    ASSERT_LT(pageSize(), DAMAGED) << "the first page lies before the damage";
    for (int pages = 0; pages * pageSize() <= DAMAGED && messageBoxes().empty(); ++pages) {
        QTest::keyClick(list()->view(), Qt::Key_PageDown);
        testing_support::waitUntil([] { return !messageBoxes().empty() || testing_support::windowsSettled(0); });
    }
    ASSERT_FALSE(messageBoxes().empty()) << "no message for the damaged key";
    const std::string text = messageBoxes().front()->text().toStdString();
    EXPECT_EQ(text.rfind("Adressen Dateiladefehler.  Fehler: ", 0), 0u) << text;
    EXPECT_NE(text.find("malformed"), std::string::npos) << "the driver's reason: " << text;
    ASSERT_TRUE(testing_support::answerMessageBox(rt::button::OK));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(messageBoxes().empty()) << "told once";
    ASSERT_FALSE(names().empty());
    EXPECT_LT(names().back(), numberedName(DAMAGED)) << "nothing past the damage";
    key(Qt::Key_PageDown);
    EXPECT_TRUE(messageBoxes().empty()) << "the file stays unreadable: the page just stops";

    click("?CLOSE");
    EXPECT_TRUE(testing_support::waitUntil([this] { return openBrowses() == 0; }));
}

} // namespace
