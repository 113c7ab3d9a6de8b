// Choices and check boxes bound to the procedure's variables: the user's
// change lands in the variable and raises the accepted event of the
// control; the procedure's change shows at the next redisplay and raises
// nothing; a choice is labelled by its prompt, a check box by its text.

#include "runtime/text/fixed_text.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/threads.h"
#include "runtime/windows/window.h"
#include "tests/support/gui.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::visibleWindow;
using testing_support::waitUntil;
using testing_support::windowsSettled;

using rt::control;

// Builds the definition that the namespace constant below keeps for all the tests. The order of
// the controls counts: the field numbers COLOUR, KEEP and RESET are their positions in this list.
rt::WindowDefinition testWindow()
{
    rt::WindowDefinition window;
    window.label = "TEST$CHOICES";
    window.title = "Choices";
    window.at = {10, 10, 180, 80};
    window.controls = {
        control("?COLOUR:PROMPT", rt::ControlKind::Prompt, "&Colour:", {5, 7, rt::DEFAULT, rt::DEFAULT}),
        control("?COLOUR", rt::ControlKind::Choice, "Red|Green|Blue", {50, 5, 60, rt::DEFAULT}),
        control("?KEEP", rt::ControlKind::Check, "&Keep it", {5, 25, 80, rt::DEFAULT}),
        control("?RESET", rt::ControlKind::Button, "&Reset", {5, 45, 40, 12}),
    };
    return window;
}

const rt::WindowDefinition WINDOW = testWindow();
// Field numbers count from 1 and include the prompt: ?COLOUR:PROMPT is 1, so ?COLOUR is 2, ?KEEP 3
// and ?RESET 4. A control put in front of these shifts the numbers and the log entries the tests
// expect.
constexpr int COLOUR = 2;
constexpr int KEEP = 3;
constexpr int RESET = 4;

// The procedure, the fixture and the tests share these variables. The window is bound to the
// addresses of colour and keep, so they must outlive it.
rt::Text<10> colour;
std::int32_t keep = 0;
std::string resetTo; // what the Reset button puts into the choice
std::vector<std::string> log;

// Logs each accepted event with the variables as the procedure sees them.
rt::Task<> procedure()
{
    rt::Window window(WINDOW, {{COLOUR, &colour}, {KEEP, &keep}});
    window.open();
    while (co_await window.accept()) {
        // Opening, focus and other events are passed over, so the tests can count log entries as
        // accepted events.
        if (window.event() != rt::Event::Accepted)
            continue;
        // An entry is field, colour and keep: Blue chosen with the box ticked gives "2 Blue 1". It
        // is written before the reset below, so a Reset entry shows the values from before it.
        log.push_back(std::to_string(window.field()) + " " + colour.clip() + " " + std::to_string(keep));
        if (window.field() == RESET) {
            colour = resetTo;
            keep = 0;
            // The assignments above change only the variables; this call brings them to the
            // controls.
            window.display();
        }
    }
    window.close();
}

class Choices : public ::testing::Test {
protected:
    // Sets the variables before the procedure starts, since the window shows them as it opens. The
    // controls can be looked up only once the window is visible; a failed assertion here keeps the
    // test body from running with null pointers.
    void SetUp() override
    {
        log.clear();
        colour = "Green";
        keep = 1;
        resetTo = "Red";
        rt::start(procedure, 0);
        ASSERT_TRUE(waitUntil([this] {
            top = visibleWindow("TEST$CHOICES");
            return top != nullptr;
        }));
        choice = top->findChild<QComboBox*>("?COLOUR");
        check = top->findChild<QCheckBox*>("?KEEP");
        ASSERT_NE(choice, nullptr);
        ASSERT_NE(check, nullptr);
    }
    // No test closes the window, so the procedure is still in its loop here and is ended with the
    // program.
    void TearDown() override { rt::scheduler::endProgram(); }

    void reset()
    {
        QTest::mouseClick(top->findChild<QPushButton*>("?RESET"), Qt::LeftButton);
        // Searching backwards from position 0 matches only a prefix, so this looks for an entry of
        // field 4, the Reset button.
        ASSERT_TRUE(waitUntil([] { return !log.empty() && log.back().rfind("4 ", 0) == 0; }));
        // Whatever the redisplay raised would be handled before the window
        // waits again.
        ASSERT_TRUE(windowsSettled());
    }

    // These point into the window's own widgets; the fixture looks them up for each test and does
    // not delete them.
    QWidget* top = nullptr;
    QComboBox* choice = nullptr;
    QCheckBox* check = nullptr;
};

TEST_F(Choices, ShowTheVariablesWhenTheWindowOpens)
{
    EXPECT_EQ(choice->count(), 3);
    EXPECT_EQ(choice->itemText(2), "Blue");
    EXPECT_EQ(choice->currentText(), "Green");
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(check->text(), "&Keep it");
}

TEST_F(Choices, WhatTheUserChangesIsInTheVariableWhenTheEventArrives)
{
    choice->setFocus();
    // Down moves from Green, the second choice, to Blue, the third. The two presses of Space then
    // take keep from 1 to 0 and back to 1.
    QTest::keyClick(choice, Qt::Key_Down);
    ASSERT_TRUE(waitUntil([] { return log.size() == 1; }));
    EXPECT_EQ(log[0], "2 Blue 1");
    check->setFocus();
    QTest::keyClick(check, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([] { return log.size() == 2; }));
    EXPECT_EQ(log[1], "3 Blue 0");
    QTest::keyClick(check, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([] { return log.size() == 3; }));
    EXPECT_EQ(log[2], "3 Blue 1");
}

TEST_F(Choices, WhatTheProcedureChangesShowsAtRedisplayWithoutAnEvent)
{
    const struct {
        std::string value;
        int index; // -1: no choice shown
    } cases[] = {{"Red", 0}, {"Blue", 2}, {"Purple", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        resetTo = c.value;
        // Ticks the box in the widget alone, so that each round has a tick for the redisplay to
        // clear. Being set by the program, it must not add a log entry either.
        check->setChecked(true);
        reset();
        EXPECT_EQ(choice->currentIndex(), c.index);
        EXPECT_FALSE(check->isChecked());
    }
    // Three rounds with one click each give three entries, all of field 4. An event raised by a
    // redisplay would add a fourth or one of another field.
    ASSERT_EQ(log.size(), 3u) << "only the button's events";
    for (const auto& entry : log)
        EXPECT_EQ(entry.rfind("4 ", 0), 0u) << entry;
}

TEST_F(Choices, TheChoiceIsLabelledByItsPromptAndTheCheckBoxNamedByItsText)
{
    QAccessibleInterface* named = QAccessible::queryAccessibleInterface(choice);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->role(), QAccessible::ComboBox);
    EXPECT_EQ(named->text(QAccessible::Value).toStdString(), "Green");
    // Its prompt is its label, as an entry's is.
    std::vector<std::string> labels;
    for (const auto& [label, relation] : named->relations(QAccessible::Label))
        labels.push_back(label->text(QAccessible::Name).toStdString());
    // The accessible name leaves out the mnemonic's ampersand: "&Colour:" is read as "Colour:".
    EXPECT_EQ(labels, std::vector<std::string>{"Colour:"});
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(check);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->role(), QAccessible::CheckBox);
    EXPECT_EQ(box->text(QAccessible::Name).toStdString(), "Keep it");

    // The prompt's mnemonic leads to the choice.
    check->setFocus();
    // Alt+C goes to the check box, which has the focus, so the choice can gain it only through its
    // prompt.
    QTest::keyClick(check, Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(waitUntil([this] { return choice->hasFocus(); }));
}

} // namespace
