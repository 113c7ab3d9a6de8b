// The frame's standard actions, chosen from its menu: window arrangement,
// the clipboard on the focused entry, help, print setup.

#include "runtime/report/printer.h"
#include "runtime/threads/threads.h"
#include "runtime/windows/window.h"
#include "tests/shell/shell_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTextBrowser>

namespace {

using testing_support::postedEventsHandled;
using testing_support::visibleWindow;
using testing_support::waitUntil;

// Both children carry the same two equates, so a test has to look for an entry inside one
// sub-window, not in the whole frame. The entries share one size and stand at y 5 and y 20, so
// they do not overlap.
rt::WindowDefinition childDefinition(std::string label)
{
    rt::WindowDefinition window;
    window.label = std::move(label);
    window.title = window.label;
    window.mdiChild = true;
    window.at = {rt::DEFAULT, rt::DEFAULT, 120, 60};
    rt::ControlDefinition entry;
    entry.kind = rt::ControlKind::Entry;
    entry.text = "s20";
    entry.equate = "?FIRST";
    entry.at = {5, 5, 80, 10};
    rt::ControlDefinition second = entry;
    second.equate = "?SECOND";
    second.at = {5, 20, 80, 10};
    window.controls = {entry, second};
    return window;
}

// The definitions live as long as the program, so the pointers given to childWindow stay valid for
// however long its procedures run.
const rt::WindowDefinition CHILD_ONE = childDefinition("TEST$ONE");
const rt::WindowDefinition CHILD_TWO = childDefinition("TEST$TWO");

// The window is a local of the coroutine and stays alive while accept is awaited. Events need no
// handling here: the loop only keeps the window open until accept yields false.
rt::Task<> childWindow(const rt::WindowDefinition* definition)
{
    rt::Window window(*definition);
    window.open();
    while (co_await window.accept()) {
    }
    window.close();
}
rt::Task<> childOne()
{
    co_await childWindow(&CHILD_ONE);
}
rt::Task<> childTwo()
{
    co_await childWindow(&CHILD_TWO);
}

class StandardActions : public ShellTest {
protected:
    void openTwoChildren()
    {
        startAndCloseInfo();
        rt::start(childOne, 25000);
        rt::start(childTwo, 25000);
        area = frame->findChild<QMdiArea*>("MdiArea");
        ASSERT_NE(area, nullptr);
        // The children open from procedures of their own, so their number is waited for before the
        // list is indexed.
        ASSERT_TRUE(waitUntil([this] { return area->subWindowList().size() == 2; }));
        frame->resize(800, 600);
        // Tests compare positions with the area's viewport, so the new frame size and the layout
        // it causes must both be in place first.
        ASSERT_TRUE(waitUntil([this] { return frame->size() == QSize(800, 600); }));
        ASSERT_TRUE(postedEventsHandled()) << "the frame's layout did not follow";
        one = area->subWindowList()[0];
        two = area->subWindowList()[1];
    }
    // These stay null in tests that do not call openTwoChildren. The widgets belong to the frame's
    // widget tree, not to the fixture.
    QMdiArea* area = nullptr;
    QMdiSubWindow* one = nullptr;
    QMdiSubWindow* two = nullptr;
};

TEST_F(StandardActions, TileAndCascadeArrangeTheChildWindows)
{
    openTwoChildren();
    // Put both in one corner first, one over the other.
    one->setGeometry(0, 0, 200, 150);
    two->setGeometry(0, 0, 200, 150);

    // Equal rectangles intersect, so the wait below cannot succeed before tiling has moved a
    // window.
    choose("?TILE");
    ASSERT_TRUE(waitUntil([this] { return !one->geometry().intersects(two->geometry()); }));
    // The united rectangle is the bounding box: disjoint tiles of 400 by 500 side by side give 800
    // by 500, which must be the viewport's size.
    const QRect all = one->geometry().united(two->geometry());
    EXPECT_EQ(all.size(), area->viewport()->size()) << "tiled windows cover the area between them";

    choose("?CASCADE");
    // Tiling left the windows apart, so an overlap shows that the cascade has run.
    ASSERT_TRUE(waitUntil([this] { return one->geometry().intersects(two->geometry()); }));
    const QPoint offset = two->pos() - one->pos();
    EXPECT_NE(offset.x(), 0);
    EXPECT_NE(offset.y(), 0);
}

TEST_F(StandardActions, ArrangeIconsLinesUpMinimisedWindowsAlongTheBottom)
{
    openTwoChildren();
    one->showMinimized();
    two->showMinimized();
    // Different heights, 10 and 200, keep the wait for equal ones from holding before the windows
    // are arranged.
    one->move(300, 10);
    two->move(10, 200);
    choose("?ARRANGE");
    ASSERT_TRUE(waitUntil([this] { return one->y() == two->y(); }));
    // QRect's bottom is top + height - 1, so in a viewport 500 high a window that touches the
    // lower edge ends at 499.
    EXPECT_EQ(one->geometry().bottom(), area->viewport()->height() - 1);
    EXPECT_FALSE(one->geometry().intersects(two->geometry()));
}

TEST_F(StandardActions, CopyAndPasteMoveTextBetweenTwoEntries)
{
    openTwoChildren();
    auto* first = one->findChild<QLineEdit*>("?FIRST");
    auto* second = two->findChild<QLineEdit*>("?FIRST");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    area->setActiveSubWindow(one);
    first->setFocus();
    // The umlaut takes two bytes in UTF-8, so a wrong conversion on the way through the clipboard
    // would change the text.
    first->setText("Müller");
    first->selectAll();
    choose("?COPY");
    ASSERT_TRUE(waitUntil([] { return QApplication::clipboard()->text() == "Müller"; }));
    area->setActiveSubWindow(two);
    second->setFocus();
    // Paste goes to the focused entry, so the focus must have arrived before the menu is used.
    ASSERT_TRUE(waitUntil([&] { return second->hasFocus(); }));
    choose("?PASTE");
    ASSERT_TRUE(waitUntil([&] { return second->text() == "Müller"; }));
    EXPECT_EQ(first->text(), "Müller");

    second->selectAll();
    choose("?CUT");
    ASSERT_TRUE(waitUntil([&] { return second->text().isEmpty(); }));
    area->setActiveSubWindow(one);
    // The upper entry of this window still holds the copied text and could not show that a paste
    // happened, so the lower one receives it.
    auto* below = one->findChild<QLineEdit*>("?SECOND");
    below->setFocus();
    ASSERT_TRUE(waitUntil([&] { return below->hasFocus(); }));
    choose("?PASTE");
    EXPECT_TRUE(waitUntil([&] { return below->text() == "Müller"; }));
}

TEST_F(StandardActions, HelpEntriesOpenTheirPages)
{
    startAndCloseInfo();
    struct Case {
        const char* entry;
        const char* page;
    };
    // The page belongs to the wait's condition: in the second round the browser of the first may
    // still be visible, and finding the window alone would prove nothing.
    for (const Case& c : {Case{"?HELPINDEX", "index.html"}, Case{"?HELPONHELP", "using-help.html"}}) {
        choose(c.entry);
        ASSERT_TRUE(waitUntil([&] {
            auto* browser = qobject_cast<QTextBrowser*>(visibleWindow("HelpBrowser"));
            return browser && browser->source().toString().endsWith(c.page);
        })) << c.entry;
        auto* browser = qobject_cast<QTextBrowser*>(visibleWindow("HelpBrowser"));
        // The source matches by name only; the text shows that the page has content.
        EXPECT_FALSE(browser->toPlainText().trimmed().isEmpty()) << c.page;
    }
    choose("?HELPSEARCH");
    EXPECT_TRUE(waitUntil([] { return visibleWindow("HelpSearchText") != nullptr; }));
}

TEST_F(StandardActions, PrintSetupOpensThePrintDialogAndKeepsTheChoice)
{
    startAndCloseInfo();
    choose("?PRINTSETUP");
    ASSERT_TRUE(waitUntil([] { return visibleWindow("PrintSetupDialog") != nullptr; }));
    auto* dialog = qobject_cast<QPrintDialog*>(visibleWindow("PrintSetupDialog"));
    ASSERT_NE(dialog, nullptr);
    // What the user chooses is kept in the printer that later runs print on.
    auto* copies = dialog->findChild<QSpinBox*>("copies");
    ASSERT_NE(copies, nullptr);
    copies->setValue(3);
    // No wait follows, so the choice must be in the selected printer by the time accept returns.
    dialog->accept();
    EXPECT_EQ(rt::selectedPrinter().copyCount(), 3);

    // Accepting hid the first dialog, so the name now matches only a newly shown one, which has to
    // take its count from the kept printer.
    choose("?PRINTSETUP");
    ASSERT_TRUE(waitUntil([] { return visibleWindow("PrintSetupDialog") != nullptr; }));
    auto* again = qobject_cast<QPrintDialog*>(visibleWindow("PrintSetupDialog"));
    copies = again->findChild<QSpinBox*>("copies");
    EXPECT_EQ(copies->value(), 3) << "the dialog opens with the kept choice";
    again->reject();
}

} // namespace
