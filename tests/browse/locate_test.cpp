// Typing a character on the list shows the page that begins at the first
// name not less than it; another workstation removing the row a read
// starts from.

#include "tests/browse/browse_fixture.h"
#include "tests/data/other_workstation.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using browse_testing::BrowseTest;
using data_testing::address;

std::string street(rt::ListControl* list, int row)
{
    return list->view()->model()->index(row - 1, 1).data().toString().toStdString();
}

// A page and more of names before the letters, some letters, and a page
// and more after them.
std::vector<data::AdrRecord> lettered(int pageSize)
{
    std::vector<data::AdrRecord> records;
    for (int k = 1; k <= pageSize + 2; ++k)
        records.push_back(address("Adr " + std::to_string(100 + k)));
    records.push_back(address("Berger, Anna", "", "erste"));
    records.push_back(address("Berger, Anna", "", "zweite"));
    records.push_back(address("Meier, Max"));
    records.push_back(address("Müller, Jörg"));
    for (int k = 1; k <= pageSize + 2; ++k)
        records.push_back(address("Zz " + std::to_string(100 + k)));
    return records;
}

class Locate : public BrowseTest {
protected:
    void openOn(std::vector<data::AdrRecord> (*records)(int))
    {
        data_testing::makeAddressFile({});
        openBrowse();
        page = pageSize();
        click("?CLOSE");
        ASSERT_TRUE(settled());
        data_testing::removeAddressFile();
        data_testing::makeAddressFile(records(page));
        openBrowse();
    }
    int page = 0;
};

TEST_F(Locate, ALetterShowsThePageBeginningAtTheFirstNameNotLessThanIt)
{
    openOn(lettered);
    type("m");
    EXPECT_EQ(names().front(), "Meier, Max");
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(thumb(), 50);
}

TEST_F(Locate, OfSeveralRecordsWithTheNameTheFirstInKeyOrder)
{
    openOn(lettered);
    type("b");
    EXPECT_EQ(names()[0], "Berger, Anna");
    EXPECT_EQ(street(list(), selected()), "erste");
}

TEST_F(Locate, ALetterPastEveryNameShowsTheLastPage)
{
    openOn([](int pageSize) { return numbered(2 * pageSize); });
    type("m");
    const auto shown = names();
    ASSERT_EQ(static_cast<int>(shown.size()), page);
    EXPECT_EQ(shown.back(), numberedName(2 * page));
    EXPECT_EQ(selected(), page);
    EXPECT_EQ(thumb(), 100);
}

TEST_F(Locate, PastEveryNameInAFileShorterThanAPageTheThumbStaysAtTheStart)
{
    openOn([](int pageSize) { return numbered(pageSize - 2); });
    type("m");
    EXPECT_EQ(static_cast<int>(names().size()), page - 2);
    EXPECT_EQ(selected(), page - 2);
    EXPECT_EQ(thumb(), 0);
}

TEST_F(Locate, ASpaceLocatesNothing)
{
    openOn(lettered);
    key(Qt::Key_PageDown);
    const auto before = names();
    type(" ");
    EXPECT_EQ(names(), before);
    EXPECT_EQ(selected(), 1);
}

TEST_F(Locate, ARowRemovedElsewhereMakesTheNextReadSkipItsNeighbour)
{
    openOn([](int pageSize) { return numbered(3 * pageSize); });
    for (int k = 1; k < page; ++k)
        key(Qt::Key_Down);
    data_testing::otherProcess()->remove(numberedName(page));
    key(Qt::Key_Down);
    // The row of the removed record stays until the page is rebuilt; the
    // read that started from it took its neighbour, which is not shown.
    std::vector<std::string> expected;
    for (int number = 2; number <= page; ++number)
        expected.push_back(numberedName(number));
    expected.push_back(numberedName(page + 2));
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(selected(), page);
}

} // namespace
