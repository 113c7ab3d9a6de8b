// Enter and Escape in a window: Enter presses the focused button, else the
// default button, wherever the window lives; Escape closes an ordinary
// window as its close box does.

#include "runtime/threads/scheduler.h"
#include "runtime/threads/threads.h"
#include "runtime/windows/window.h"
#include "runtime/windows/window_impl.h"
#include "tests/support/gui.h"
#include "tests/support/test_frame.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::waitUntil;
using testing_support::windowSettled;

// The numbers match the order of the controls in formDefinition, and the event's field reports
// them: pressing OK is seen as "accepted 2".
enum Equates { NAME = 1, OK = 2, OTHER = 3 };

rt::WindowDefinition formDefinition(std::string label, bool mdiChild)
{
    rt::WindowDefinition window;
    window.label = std::move(label);
    // Copied from the window's label, since the parameter has been moved from by now.
    window.title = window.label;
    window.mdiChild = mdiChild;
    window.at = {10, 10, 160, 60};
    rt::ControlDefinition entry;
    entry.equate = "?NAME";
    entry.kind = rt::ControlKind::Entry;
    entry.text = "s20";
    entry.at = {5, 5, 80, 10};
    rt::ControlDefinition ok;
    ok.equate = "?OK";
    ok.kind = rt::ControlKind::Button;
    ok.text = "OK";
    ok.at = {5, 30, 40, 12};
    ok.defaultButton = true;
    // A copy of OK, so whatever must differ is set again below; the default flag above all, or the
    // window would have two default buttons.
    rt::ControlDefinition other = ok;
    other.equate = "?OTHER";
    other.text = "Other";
    other.at = {60, 30, 40, 12};
    other.defaultButton = false;
    window.controls = {entry, ok, other};
    return window;
}

const rt::WindowDefinition FRAME = testing_support::frameDefinition();
const rt::WindowDefinition DIALOG = formDefinition("TEST$KEYS", false);
// The same form as DIALOG but placed inside the frame, so a different result comes from where the
// window lives and not from its controls.
const rt::WindowDefinition CHILD = formDefinition("TEST$KEYCHILD", true);

// What the window's procedure saw; the test tells it what to change first.
std::vector<std::string> seen;
// The test sets this and the two flags before it starts the procedure, which reads them once while
// opening.
const rt::WindowDefinition* shown = &DIALOG;
bool disableOk = false;
bool moveDefaultToOther = false;
rt::Window* openWindow = nullptr;

rt::Task<> windowProcedure()
{
    // The frame is opened first so that a child window has one to live in; an ordinary window gets
    // it too, which keeps the cases alike.
    rt::Window frame(FRAME);
    frame.open();
    rt::Window window(*shown);
    window.open();
    if (disableOk)
        window.set(OK, rt::Property::Disabled, 1);
    if (moveDefaultToOther) {
        // OK gives up the default before OTHER takes it, so the two never have it together.
        window.set(OK, rt::Property::Default, 0);
        window.set(OTHER, rt::Property::Default, 1);
    }
    // Published only after the changes above, so a test that sees the pointer finds the buttons in
    // their final state.
    openWindow = &window;
    while (co_await window.accept()) {
        if (window.event() == rt::Event::Accepted)
            seen.push_back("accepted " + std::to_string(window.field()));
        if (window.event() == rt::Event::CloseWindow) {
            seen.push_back("close");
            window.skipDefault(); // stays open for the test to look at
        }
    }
    // The window is a local of this procedure, so the pointer must not outlive it.
    openWindow = nullptr;
}

struct KeyCase {
    const char* name;
    const rt::WindowDefinition* window;
    int focus; // the control that has the focus
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool okDisabled;
    bool defaultMoved;
    // The complete list of events, compared as a whole: a button pressed twice or an extra close
    // fails as well.
    std::vector<std::string> expected;
};

class WindowKeys : public ::testing::TestWithParam<KeyCase> {
protected:
    // The procedure refuses to close its window, so it is still waiting in its loop when a case
    // ends.
    void TearDown() override { rt::scheduler::endProgram(); }
};

TEST_P(WindowKeys, ReachTheButtonOrTheWindowAsTheyShould)
{
    const KeyCase& c = GetParam();
    // The globals carry over from case to case, so each is set anew before the thread starts. A
    // stale window pointer would end the wait below at once.
    seen.clear();
    openWindow = nullptr;
    shown = c.window;
    disableOk = c.okDisabled;
    moveDefaultToOther = c.defaultMoved;
    rt::start(windowProcedure, 25000);
    ASSERT_TRUE(waitUntil([] { return openWindow != nullptr; }));
    QWidget* focus = openWindow->impl().controls.at(c.focus).widget;
    focus->activateWindow();
    focus->setFocus();
    // Focus may arrive only after further events, and a key sent earlier would test the wrong
    // state.
    ASSERT_TRUE(waitUntil([focus] { return focus->hasFocus(); }));
    // Text is typed first, so the key meets an entry with a change in progress; buttons skip this.
    if (auto* entry = qobject_cast<QLineEdit*>(focus))
        QTest::keyClicks(entry, "Meier");
    QTest::keyClick(focus, c.key, c.modifiers);
    // Cases that expect nothing have no event to wait for, so the window must have settled before
    // an empty list means anything.
    ASSERT_TRUE(windowSettled(openWindow->impl())) << "the key is still being handled";
    EXPECT_EQ(seen, c.expected);
}

const std::vector<std::string> pressedOk = {"accepted 2"};
const std::vector<std::string> pressedOther = {"accepted 3"};
const std::vector<std::string> closed = {"close"};
const std::vector<std::string> nothing = {};

// The two CHILD cases belong together: inside the frame Enter still presses the default button,
// while Escape does nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, WindowKeys,
    ::testing::Values(
        KeyCase{"EnterInAnEntryPressesTheDefault", &DIALOG, NAME, Qt::Key_Return, Qt::NoModifier, false, false, pressedOk},
        KeyCase{"KeypadEnterToo", &DIALOG, NAME, Qt::Key_Enter, Qt::KeypadModifier, false, false, pressedOk},
        KeyCase{"EnterOnAnotherButtonPressesThatOne", &DIALOG, OTHER, Qt::Key_Return, Qt::NoModifier, false, false, pressedOther},
        KeyCase{"EnterOnTheDefaultPressesItOnce", &DIALOG, OK, Qt::Key_Return, Qt::NoModifier, false, false, pressedOk},
        KeyCase{"ADisabledDefaultIsNotPressed", &DIALOG, NAME, Qt::Key_Return, Qt::NoModifier, true, false, nothing},
        KeyCase{"TheDefaultSetAtRunTime", &DIALOG, NAME, Qt::Key_Return, Qt::NoModifier, false, true, pressedOther},
        KeyCase{"InsideTheFrameToo", &CHILD, NAME, Qt::Key_Return, Qt::NoModifier, false, false, pressedOk},
        KeyCase{"EscapeClosesAnOrdinaryWindow", &DIALOG, NAME, Qt::Key_Escape, Qt::NoModifier, false, false, closed},
        KeyCase{"EscapeLeavesAWindowInTheFrameOpen", &CHILD, NAME, Qt::Key_Escape, Qt::NoModifier, false, false, nothing}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
