// A window inside the frame made larger: its list grows by as much, what
// stands right of the list moves right, what stands below it moves down,
// and what stands elsewhere stays; at its own size everything is where the
// definition puts it.

#include "runtime/threads/scheduler.h"
#include "runtime/threads/threads.h"
#include "runtime/windows/window.h"
#include "runtime/windows/window_impl.h"
#include "tests/support/frame_thread.h"
#include "tests/support/gui.h"
#include "tests/support/test_frame.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace {

using testing_support::visibleWindow;
using testing_support::waitUntil;

// Lays out a small window by hand, opens it as an MDI child of the test frame and compares its
// controls' pixel geometry before, during and after a resize. The definition is written in dialog
// units and converted with the client's own font, while the growth is given in pixels, so the two
// can be added without rounding. The frame has to be visible before the list window is started.
// Both run as started runtime threads, which the fixture's TearDown ends.
rt::ControlDefinition control(const char* equate, rt::ControlKind kind, const char* text, rt::Rect at)
{
    rt::ControlDefinition made;
    made.equate = equate;
    made.kind = kind;
    made.text = text;
    made.at = at;
    return made;
}

// A list with a text above it, a button right of it and one below it.
rt::WindowDefinition withList()
{
    rt::WindowDefinition window;
    window.label = "TEST$LISTWINDOW";
    window.title = "List";
    window.mdiChild = true;
    window.at = {rt::DEFAULT, rt::DEFAULT, 200, 100};
    // The list covers 5 to 145 across and 12 to 72 down. ?RIGHT starts at 150 and so stands right
    // of it, ?BELOW starts at 80 and so stands below it, and ?TITLE ends at 10, above it.
    window.controls = {
        control("?TITLE", rt::ControlKind::FixedText, "Rows", {5, 2, 60, 8}),
        control("?LIST", rt::ControlKind::List, "60L~One~@s10@60L~Two~@s10@", {5, 12, 140, 60}),
        control("?RIGHT", rt::ControlKind::Button, "Right", {150, 12, 45, 12}),
        control("?BELOW", rt::ControlKind::Button, "Below", {5, 80, 45, 12}),
    };
    return window;
}

const rt::WindowDefinition LIST_WINDOW = withList();

rt::Task<> listWindow()
{
    rt::Window window(LIST_WINDOW);
    window.open();
    // No event needs an answer here; the loop only keeps the window open until accept gives false.
    while (co_await window.accept()) {
    }
    window.close();
}

class WindowLayout : public ::testing::Test {
protected:
    void TearDown() override { rt::scheduler::endProgram(); }
};

TEST_F(WindowLayout, AListAndWhatStandsRightOfAndBelowItFollowTheWindowsSize)
{
    rt::start(testing_support::frameThread, 25000);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("TEST$FRAME") != nullptr; }));
    visibleWindow("TEST$FRAME")->resize(1000, 800);
    rt::start(listWindow, 25000);
    QWidget* client = nullptr;
    ASSERT_TRUE(waitUntil([&client] {
        // The client sits inside a subwindow, so it is searched for among all widgets, not just
        // the top-level ones.
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == "TEST$LISTWINDOW" && widget->isVisible())
                client = widget;
        return client != nullptr;
    }));
    auto geometry = [client](const char* equate) { return client->findChild<QWidget*>(equate)->geometry(); };
    const rt::DialogUnits units = rt::DialogUnits::of(client->font());
    // Each number is converted by itself: the list's width is across(140), not across(145) less
    // across(5), which could round differently.
    auto at = [&units](int x, int y, int width, int height) {
        return QRect(units.across(x), units.down(y), units.across(width), units.down(height));
    };
    ASSERT_EQ(geometry("?LIST"), at(5, 12, 140, 60));

    auto* sub = qobject_cast<QMdiSubWindow*>(client->parentWidget());
    ASSERT_NE(sub, nullptr);
    const QSize own = sub->size();
    sub->resize(own + QSize(120, 90));
    // The subwindow's decoration keeps its size, so the whole 120 pixels must reach the client.
    ASSERT_TRUE(waitUntil([client, &units] { return client->width() == units.across(200) + 120; }));
    // Only the right and bottom edges are adjusted: the list keeps its corner and takes all of the
    // growth.
    EXPECT_EQ(geometry("?LIST"), at(5, 12, 140, 60).adjusted(0, 0, 120, 90));
    EXPECT_EQ(geometry("?RIGHT").topLeft(), at(150, 12, 45, 12).topLeft() + QPoint(120, 0));
    EXPECT_EQ(geometry("?BELOW").topLeft(), at(5, 80, 45, 12).topLeft() + QPoint(0, 90));
    EXPECT_EQ(geometry("?TITLE").topLeft(), at(5, 2, 60, 8).topLeft());

    // Going back shows that places are worked out from the definition and no offset is left over.
    sub->resize(own);
    ASSERT_TRUE(waitUntil([client, &units] { return client->width() == units.across(200); }));
    EXPECT_EQ(geometry("?LIST"), at(5, 12, 140, 60));
    EXPECT_EQ(geometry("?RIGHT").topLeft(), at(150, 12, 45, 12).topLeft());
    EXPECT_EQ(geometry("?BELOW").topLeft(), at(5, 80, 45, 12).topLeft());
}

} // namespace
