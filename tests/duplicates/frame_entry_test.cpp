// "Find &Duplicates..." in the frame's Browse menu, after "Browse by
// &Name": each choice opens one more duplicates window inside the frame,
// each on a thread of its own.

#include "data/adr_file.h"
#include "runtime/threads/scheduler.h"
#include "shell/procedures.h"
#include "tests/duplicates/duplicates_window_fixture.h"
#include "tests/support/gui.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

using testing_support::visibleWindow;
using testing_support::waitUntil;

// Built on the address folder directly, because the program under test opens the frame itself; the
// fixture of the other window tests would already have started one.
class FrameEntry : public data_testing::AddressFolder {
protected:
    void TearDown() override
    {
        rt::scheduler::endProgram();
        data::ADRUSECOUNT = 0;
        AddressFolder::TearDown();
    }
};

int duplicatesWindows()
{
    int found = 0;
    // This list also holds hidden widgets, so visibility is checked as well. Each match adds 1 and
    // any other widget 0.
    for (QWidget* widget : QApplication::allWidgets())
        found += widget->objectName() == "FINDDUPLICATES$DUPLICATESWINDOW" && widget->isVisible();
    return found;
}

TEST_F(FrameEntry, OpensOneMoreDuplicatesWindowInsideTheFrameAtEachChoice)
{
    data_testing::makeAddressFile({data_testing::address("Müller, Hans", "", "Hauptstr. 5", "80331", "München"),
                                   data_testing::address("Hans Mueller", "", "Hauptstraße 5", "80331", "München")});
    // Runs the program from its main procedure, so the menu entry is reached as in normal use.
    rt::scheduler::beginProgram(shell::programMain);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("INFO$WINDOW") != nullptr; }));
    auto* frame = qobject_cast<QMainWindow*>(visibleWindow("MAIN$APPFRAME"));
    ASSERT_NE(frame, nullptr);
    // The information window comes up with the program and is closed before the menu is used.
    visibleWindow("INFO$WINDOW")->close();
    QAction* entry = frame->findChild<QAction*>("?DUPLICATESITEM");
    ASSERT_NE(entry, nullptr);
    // The entry can be found before its font is bold, so the test waits for that before it looks
    // at the menu.
    ASSERT_TRUE(waitUntil([entry] { return entry->font().bold(); }));

    QMenu* browseMenu = frame->findChild<QAction*>("?BROWSEMENU")->menu();
    ASSERT_EQ(browseMenu->actions().size(), 2);
    EXPECT_EQ(browseMenu->actions()[0]->objectName(), "?BROWSENAMEITEM");
    EXPECT_EQ(browseMenu->actions()[1], entry);
    EXPECT_EQ(entry->text(), "Find &Duplicates...");

    // Does what a choice from the menu does. The wait for one window before the second choice
    // shows that each choice adds exactly one.
    entry->trigger();
    ASSERT_TRUE(waitUntil([] { return duplicatesWindows() == 1; }));
    entry->trigger();
    ASSERT_TRUE(waitUntil([] { return duplicatesWindows() == 2; }));
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() == "FINDDUPLICATES$DUPLICATESWINDOW") {
            // A window inside the frame has a QMdiSubWindow as its parent; for one standing on its
            // own the cast gives null.
            EXPECT_NE(qobject_cast<QMdiSubWindow*>(widget->parentWidget()), nullptr) << "inside the frame";
        }
    }
    ASSERT_TRUE(testing_support::windowsSettled());
    // Each open window keeps its own borrowing of the one address file, so two windows make 2.
    EXPECT_EQ(data::ADRUSECOUNT, 2);
}

} // namespace
