// Browses inside the frame at other sizes than their own: maximised, the
// list and its columns take the room and the buttons stay below it; the
// Window menu's arrangements never make a browse smaller than it was
// defined; a new browse opens inside the frame's area.

#include "definitions/browsebyname_browsewindow.h"
#include "runtime/windows/definitions.h"
#include "runtime/windows/window_impl.h"
#include "tests/browse/browse_fixture.h"
#include "tests/support/gui.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using browse_testing::BrowseTest;
using testing_support::waitUntil;

// The cast gives null when the browse's direct parent is not an MDI sub-window, and callers use
// the result unchecked, so pass only a browse that already sits in the frame's area.
QMdiSubWindow* subWindowOf(QWidget* browse)
{
    return qobject_cast<QMdiSubWindow*>(browse->parentWidget());
}

QMdiArea* area(QWidget* browse)
{
    return subWindowOf(browse)->mdiArea();
}

std::vector<int> columnWidths(QTableView* view)
{
    std::vector<int> widths;
    for (int column = 0; column < view->model()->columnCount(); ++column)
        widths.push_back(view->columnWidth(column));
    return widths;
}

const char* const BUTTONS[] = {"?INSERT", "?CHANGE", "?DELETE", "?CLOSE"};

class WindowSize : public BrowseTest {
protected:
    // Counts the rows of the view's model rather than the names read. The maximising test polls it
    // to learn that the list has taken its new size.
    int shownRows() const { return list()->view()->model()->rowCount(); }

    // Every button of a browse is whole inside the browse, below its list.
    void expectButtonsBelowTheList(int n)
    {
        const QRect client = browseWindow(n)->rect();
        for (const char* equate : BUTTONS) {
            const QRect button = this->button(equate, n)->geometry();
            EXPECT_TRUE(client.contains(button)) << equate << " of browse " << n;
            // QRect::bottom() is top + height - 1, so a button may start directly under the list:
            // a list at 10 with height 100 ends at 109, and a button at 110 passes.
            EXPECT_GT(button.top(), list(n)->geometry().bottom()) << equate << " of browse " << n;
        }
    }
};

TEST_F(WindowSize, AMaximisedBrowseShowsMoreRowsAndEveryColumnAndItsButtonsBelow)
{
    // Eighty records, so that the larger page can still be filled when the row count is compared
    // with the page size.
    data_testing::makeAddressFile(numbered(80));
    openBrowse();
    // Measured before anything is resized; the checks after showNormal() hold the restored browse
    // against these three values.
    const QRect listAtItsSize = list()->geometry();
    const std::vector<int> columnsAtItsSize = columnWidths(list()->view());
    const int rowsAtItsSize = pageSize();
    key(Qt::Key_Down);
    key(Qt::Key_Down); // the third row selected

    // A frame as large as a screen's, the browse maximised in it.
    testing_support::visibleWindow("TEST$FRAME")->resize(1000, 700);
    subWindowOf(browseWindow())->showMaximized();
    // The new size reaches the list through the event loop, so wait for the rows to grow before
    // settling and reading the page.
    ASSERT_TRUE(waitUntil([this, rowsAtItsSize] { return shownRows() > rowsAtItsSize; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(static_cast<int>(names().size()), pageSize()) << "the page fills the list";
    EXPECT_EQ(names().front(), numberedName(1)) << "the page keeps its top row";
    EXPECT_EQ(selected(), 3) << "and its selected row";
    EXPECT_GT(list()->width(), listAtItsSize.width());
    QTableView* view = list()->view();
    // Column 3 is the fourth, counted from 0. Its left edge plus its width is its right edge in
    // viewport coordinates, which must not pass the viewport's width.
    EXPECT_LE(view->columnViewportPosition(3) + view->columnWidth(3), view->viewport()->width())
        << "the last column shows without scrolling";
    expectButtonsBelowTheList(0);

    subWindowOf(browseWindow())->showNormal();
    ASSERT_TRUE(waitUntil([this, rowsAtItsSize] { return shownRows() == rowsAtItsSize; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(list()->geometry(), listAtItsSize) << "at its own size nothing changed";
    EXPECT_EQ(columnWidths(list()->view()), columnsAtItsSize);
    EXPECT_EQ(static_cast<int>(names().size()), rowsAtItsSize);
    EXPECT_EQ(selected(), 3);
}

TEST_F(WindowSize, NewBrowsesOpenInsideTheFramesAreaWithEveryTitleBarShowing)
{
    data_testing::makeAddressFile(numbered(5));
    openBrowse();
    // A frame with room for one browse and a bit more, as the program's has
    // at its own size.
    const QSize one = subWindowOf(browseWindow(0))->size();
    QWidget* frame = testing_support::visibleWindow("TEST$FRAME");
    // Frame size less viewport size is what the frame spends around its area; adding the wanted
    // area gives the frame to ask for. A browse of 300 x 200 gets an area of 420 x 240.
    // Multiplying before dividing keeps the integer fractions.
    frame->resize(frame->size() - area(browseWindow(0))->viewport()->size() + QSize(one.width() * 7 / 5, one.height() * 6 / 5));
    ASSERT_TRUE(settled());
    for (int n = 1; n < 3; ++n) {
        openBrowse();
        const QRect room = area(browseWindow(n))->viewport()->rect();
        const QRect placed = subWindowOf(browseWindow(n))->geometry();
        EXPECT_TRUE(room.contains(placed))
            << "browse " << n << " at " << placed.x() << "," << placed.y() << " in " << room.width() << "x"
            << room.height();
        // A point two pixels inside an earlier browse's top left corner stands for its title bar.
        // Browse 2 is held against both 0 and 1.
        for (int earlier = 0; earlier < n; ++earlier)
            EXPECT_FALSE(placed.contains(subWindowOf(browseWindow(earlier))->pos() + QPoint(2, 2)))
                << "browse " << n << " covers the title bar of browse " << earlier;
    }
}

struct Arrangement {
    // Becomes the end of the test's name, so it must be unique and hold only characters GoogleTest
    // accepts there.
    const char* name;
    rt::StandardAction action;
};

class Arranging : public WindowSize, public ::testing::WithParamInterface<Arrangement> {};

TEST_P(Arranging, KeepsThreeBrowsesAtTheirSizeInsideTheFrame)
{
    data_testing::makeAddressFile(numbered(5));
    // As the browse's definition sizes it; it opens larger where it has room.
    std::vector<QSize> defined;
    for (int n = 0; n < 3; ++n) {
        openBrowse();
        // Dialog units depend on the font, so the defined size becomes pixels through each
        // browse's own font.
        const rt::DialogUnits units = rt::DialogUnits::of(browseWindow(n)->font());
        defined.push_back(QSize(units.across(defs::BROWSEBYNAME_BROWSEWINDOW.at.width),
                                units.down(defs::BROWSEBYNAME_BROWSEWINDOW.at.height)));
        // expandedTo() takes the larger of each dimension, so equality means neither is below the
        // definition: 400 x 300 against 380 x 310 gives 400 x 310 and fails.
        EXPECT_EQ(browseWindow(n)->size().expandedTo(defined.back()), browseWindow(n)->size());
    }
    // Runs once all three browses are open, as the arrangement has to share the area among them.
    rt::performStandardAction(GetParam().action, *rt::applicationFrame());
    ASSERT_TRUE(settled());
    for (int n = 0; n < 3; ++n) {
        const QSize size = browseWindow(n)->size();
        EXPECT_GE(size.width(), defined[static_cast<size_t>(n)].width()) << "browse " << n;
        EXPECT_GE(size.height(), defined[static_cast<size_t>(n)].height()) << "browse " << n;
        expectButtonsBelowTheList(n);
        EXPECT_TRUE(area(browseWindow(n))->viewport()->rect().contains(subWindowOf(browseWindow(n))->geometry()))
            << "browse " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(WindowMenu, Arranging,
                         ::testing::Values(Arrangement{"Tile", rt::StandardAction::Tile},
                                           Arrangement{"Cascade", rt::StandardAction::Cascade}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
