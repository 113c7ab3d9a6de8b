// Windows inside the frame by keyboard alone: Ctrl+F6 makes the next one
// active, Ctrl+F4 closes the active one, and Escape closes a browse as its
// Close button does and the sheet chooser and Choose Addresses as their
// Cancel does.

#include "tests/reports/report_fixture.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testing_support::waitUntil;
using testing_support::windowsSettled;

// Drives the windows inside the frame by key presses and watches which subwindows are shown and
// which is active. SetUp starts the frame over three records and only then looks up its MDI area,
// which the helpers rely on. A test opens windows through the menu, waits until they are active
// and settled, and sends keys to the widget that has the focus, as a user would.
class WindowKeys : public report_testing::FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        data_testing::makeAddressFile(report_testing::numberedRecords(3));
        startFrame();
        area = frame->findChild<QMdiArea*>();
    }
    // A closed subwindow may still be listed while hidden, so only the visible ones count.
    QList<QMdiSubWindow*> shown() const
    {
        QList<QMdiSubWindow*> windows;
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->isVisible())
                windows.push_back(sub);
        return windows;
    }
    QMdiSubWindow* open(const char* equate, const char* label)
    {
        choose(equate);
        // EXPECT is used since ASSERT cannot stand in a function that returns a value; after a
        // timeout the failure is recorded and whatever is active, or null, is returned.
        EXPECT_TRUE(waitUntil([&] {
            auto* client = frame->findChild<QWidget*>(label);
            return client && client->isVisible() && area->activeSubWindow() &&
                   area->activeSubWindow()->widget() == client;
        }));
        EXPECT_TRUE(windowsSettled());
        return area->activeSubWindow();
    }
    static void press(QKeyCombination key)
    {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key.key(), key.keyboardModifiers());
    }
    QMdiArea* area = nullptr;
};

TEST_F(WindowKeys, CtrlF6GoesToTheNextWindowAndCtrlF4ClosesTheActiveOne)
{
    QMdiSubWindow* first = open("?BROWSENAMEITEM", "BROWSEBYNAME$BROWSEWINDOW");
    QMdiSubWindow* second = open("?BROWSENAMEITEM", "BROWSEBYNAME$BROWSEWINDOW");
    // Both windows have the same label, so this proves that the second choice opened another one.
    ASSERT_NE(first, second);
    press(Qt::CTRL | Qt::Key_F6);
    ASSERT_TRUE(waitUntil([&] { return area->activeSubWindow() == first; }));
    // press goes to the focused widget, so the focus must have followed the active window before
    // Ctrl+F4 is sent.
    ASSERT_TRUE(windowsSettled());
    press(Qt::CTRL | Qt::Key_F4);
    // Comparing the whole list shows both that the first window went and that the second stayed.
    ASSERT_TRUE(waitUntil([&] { return shown() == QList<QMdiSubWindow*>{second}; }));
}

struct Closing {
    const char* name;
    const char* entry;
    const char* label;
};

class EscapeCloses : public WindowKeys, public ::testing::WithParamInterface<Closing> {};

TEST_P(EscapeCloses, TheWindowAsItsCloseOrCancelButtonDoes)
{
    open(GetParam().entry, GetParam().label);
    // With exactly one window shown, an empty list afterwards can only mean that this one closed.
    ASSERT_EQ(shown().size(), 1);
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return shown().isEmpty(); }));
}

// gtest takes only letters, digits and underscores in a test's name, so the labels with their $
// cannot serve and each case has a name of its own.
INSTANTIATE_TEST_SUITE_P(Windows, EscapeCloses,
                         ::testing::Values(Closing{"Browse", "?BROWSENAMEITEM", "BROWSEBYNAME$BROWSEWINDOW"},
                                           Closing{"SheetChooser", "?SHEETITEM", "LABELSONSHEET$CHOOSERWINDOW"},
                                           Closing{"EnvelopeChooser", "?ENVELOPESITEM", "ENVELOPES$CHOOSERWINDOW"},
                                           Closing{"ChooseAddresses", "?CHOOSEITEM", "CHOOSEADDRESSES$CHOICEWINDOW"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
