// The page of the browse on files of every size: which records the list
// shows, which row is selected and where the thumb stands after each way
// of scrolling, all worked by the keys and the scroll bar.

#include "tests/browse/browse_fixture.h"

#include <QPushButton>
#include <QStyle>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using browse_testing::BrowseTest;

// Sizes and counts are told as a page size P plus or minus something, so
// that the cases hold whatever height a row has on this platform.
struct Count {
    int pages = 0;
    int more = 0;
    int of(int pageSize) const { return pages * pageSize + more; }
};

struct Step {
    enum Kind { Key, Drag, Click, Wheel } kind = Key;
    Qt::Key key = Qt::Key_unknown;
    Count times{0, 1};
    double share = 0; // a drag: how far down the thumb is dropped
    QStyle::SubControl part = QStyle::SC_None; // a click on the scroll bar
    int notches = 0;                            // the wheel, up positive
};
Step press(Qt::Key key, Count times = {0, 1})
{
    return {Step::Key, key, times, 0, QStyle::SC_None, 0};
}
Step drag(double share)
{
    return {Step::Drag, Qt::Key_unknown, {0, 0}, share, QStyle::SC_None, 0};
}
Step click(QStyle::SubControl part)
{
    return {Step::Click, Qt::Key_unknown, {0, 0}, 0, part, 0};
}
Step turn(int notches)
{
    return {Step::Wheel, Qt::Key_unknown, {0, 0}, 0, QStyle::SC_None, notches};
}

struct PagingCase {
    const char* name;
    Count records;
    std::vector<Step> steps;
    Count firstShown; // the record in row 1
    Count selectedRow;
    int thumb;
};

class Paging : public BrowseTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(Paging, ShowsThePageTheUserAskedFor)
{
    const PagingCase& c = GetParam();
    // The page size comes from the list; a first browse on no file tells it.
    data_testing::makeAddressFile({});
    openBrowse();
    const int page = pageSize();
    ASSERT_GE(page, 6) << "the cases need a page of six rows at least";
    click("?CLOSE");
    ASSERT_TRUE(settled());

    const int records = c.records.of(page);
    data_testing::removeAddressFile();
    data_testing::makeAddressFile(numbered(records));
    openBrowse();
    for (const Step& step : c.steps) {
        if (step.kind == Step::Drag) {
            dragThumb(step.share);
            continue;
        }
        if (step.kind == Step::Click) {
            clickScrollBar(step.part);
            continue;
        }
        if (step.kind == Step::Wheel) {
            wheel(step.notches);
            continue;
        }
        for (int k = 0; k < step.times.of(page); ++k)
            key(step.key);
    }

    const int first = c.firstShown.of(page);
    std::vector<std::string> expected;
    for (int number = first; number < first + page && number <= records; ++number)
        expected.push_back(numberedName(number));
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(selected(), c.selectedRow.of(page));
    EXPECT_EQ(thumb(), c.thumb);
}

const Count P{1, 0};

INSTANTIATE_TEST_SUITE_P(
    Files, Paging,
    ::testing::Values(
        // fewer records than a page
        PagingCase{"ShortFileOpensAtTheStart", {1, -3}, {}, {0, 1}, {0, 1}, 0},
        PagingCase{"ShortFileToLastKeepsTheThumbAtTheStart", {1, -3}, {press(Qt::Key_End)}, {0, 1}, {1, -3}, 0},
        PagingCase{"ShortFilePageDownSelectsTheLastRow", {1, -3}, {press(Qt::Key_PageDown)}, {0, 1}, {1, -3}, 100},
        PagingCase{"ShortFilePageUpSelectsRowOne", {1, -3}, {press(Qt::Key_Down, {0, 2}), press(Qt::Key_PageUp)}, {0, 1}, {0, 1}, 0},
        // exactly one page
        PagingCase{"OnePageOpensWithTheThumbBetween", P, {}, {0, 1}, {0, 1}, 50},
        PagingCase{"OnePageToLastShowsTheSameRows", P, {press(Qt::Key_End)}, {0, 1}, P, 100},
        // at either end
        PagingCase{"RowUpAtTheFirstRecordStaysThere", {3, 0}, {press(Qt::Key_Up)}, {0, 1}, {0, 1}, 0},
        PagingCase{"RowDownPastThePageMovesItByOne", {3, 0}, {press(Qt::Key_Down, P)}, {0, 2}, P, 50},
        PagingCase{"RowDownAtTheLastRecordStaysThere", {3, 0}, {press(Qt::Key_End), press(Qt::Key_Down)}, {2, 1}, P, 100},
        PagingCase{"ToLastThenToFirst", {3, 0}, {press(Qt::Key_End), press(Qt::Key_Home)}, {0, 1}, {0, 1}, 0},
        PagingCase{"PageDownInTheMiddle", {3, 0}, {press(Qt::Key_Down, {0, 4}), press(Qt::Key_PageDown)}, {1, 1}, {0, 5}, 50},
        // page up from the third record with row 5 selected: the first two
        // records come in, and row 1 is selected
        PagingCase{"PageUpNearTheStart", {2, 0},
                   {press(Qt::Key_Down, {1, 1}), press(Qt::Key_Up, {1, -5}), press(Qt::Key_PageUp)}, {0, 1}, {0, 1}, 0},
        // and page down symmetric to it, the selection held at the last row
        PagingCase{"PageDownNearTheEnd", {2, 0},
                   {press(Qt::Key_End), press(Qt::Key_Up, {1, 1}), press(Qt::Key_Down, {1, -5}), press(Qt::Key_PageDown)},
                   {1, 1}, P, 100},
        // the thumb dropped at either end, or between
        PagingCase{"ThumbDroppedAtTheBottom", {3, 0}, {drag(1.0)}, {2, 1}, P, 100},
        PagingCase{"ThumbDroppedAtTheTop", {3, 0}, {press(Qt::Key_End), drag(0.0)}, {0, 1}, {0, 1}, 0},
        PagingCase{"ThumbDroppedBetweenChangesNothing", {3, 0}, {press(Qt::Key_PageDown), drag(0.3)}, {1, 1}, {0, 1}, 50},
        // the mouse: the wheel steps by rows, the scroll bar's arrows by rows
        // and its trough by pages, and none of them scrolls the rows itself
        PagingCase{"WheelDownTwoNotches", {3, 0}, {turn(-2)}, {0, 1}, {0, 3}, 50},
        PagingCase{"WheelUpAtTheStart", {3, 0}, {turn(1)}, {0, 1}, {0, 1}, 0},
        PagingCase{"WheelDownPastThePage", {3, 0}, {turn(-1), press(Qt::Key_End), turn(1), turn(-2)}, {2, 1}, P, 100},
        PagingCase{"ArrowDown", {3, 0}, {click(QStyle::SC_ScrollBarAddLine)}, {0, 1}, {0, 2}, 50},
        PagingCase{"ArrowUpAtTheStart", {3, 0}, {click(QStyle::SC_ScrollBarSubLine)}, {0, 1}, {0, 1}, 0},
        PagingCase{"TroughBelowTheThumb", {3, 0}, {click(QStyle::SC_ScrollBarAddPage)}, {1, 1}, {0, 1}, 50},
        PagingCase{"TroughAboveTheThumb", {3, 0}, {press(Qt::Key_PageDown), press(Qt::Key_PageDown), click(QStyle::SC_ScrollBarSubPage)}, {1, 1}, {0, 1}, 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowseTest, AnEmptyFileDisablesTheListChangeAndDeleteAndScrollingDoesNothing)
{
    data_testing::makeAddressFile({});
    openBrowse();
    EXPECT_FALSE(list()->isEnabled());
    EXPECT_FALSE(button("?CHANGE")->isEnabled());
    EXPECT_FALSE(button("?DELETE")->isEnabled());
    EXPECT_TRUE(button("?INSERT")->isEnabled());
    EXPECT_TRUE(button("?CLOSE")->isEnabled());
    EXPECT_FALSE(button("?SELECT")->isVisible()) << "Select is withdrawn";
    key(Qt::Key_PageDown);
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(thumb(), 0);
}

} // namespace
