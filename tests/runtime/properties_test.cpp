// Control properties: what is set is read back and reaches the widget;
// what was never set reads as the definition says. The mouse cursor.

#include "runtime/windows/message_box.h"
#include "runtime/threads/scheduler.h"
#include "runtime/windows/window.h"
#include "runtime/windows/window_impl.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Opens a window with a text and a button, sets properties through rt::Window and compares both
// the values read back and the Qt widgets behind them. The test drives the window directly,
// without a procedure thread or accept loop, so each effect is checked right after the calls.
// Number 0 addresses the window itself, higher numbers the controls, while the widgets are found
// by their equate as object name. The cursor test needs no window and looks only at the
// application's override cursor.
rt::WindowDefinition testWindow()
{
    rt::WindowDefinition window;
    window.label = "TEST$PROPERTIES";
    window.title = "Properties";
    window.at = {10, 10, 150, 80};
    window.font = rt::FontSpec{"Arial", 8, 400, std::nullopt};
    rt::ControlDefinition text;
    text.equate = "?TEXT";
    text.kind = rt::ControlKind::FixedText;
    text.text = "Original";
    text.at = {5, 5, rt::DEFAULT, rt::DEFAULT};
    // Differs from the window's font in name, size and weight, so reading the window's values by
    // mistake would show: 14 against 8, 700 against 400.
    text.font = rt::FontSpec{"Times New Roman", 14, 700, std::nullopt};
    rt::ControlDefinition button;
    button.equate = "?BUTTON";
    button.kind = rt::ControlKind::Button;
    button.text = "&Push";
    button.at = {5, 30, 40, 12};
    window.controls = {text, button};
    return window;
}

const rt::WindowDefinition WINDOW = testWindow();
// The numbers follow the order of the controls in testWindow(), counted from 1, and must change
// with it.
constexpr int TEXT = 1;
constexpr int BUTTON = 2;

class Properties : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<rt::Window>(WINDOW);
        window->open();
        top = testing_support::visibleWindow("TEST$PROPERTIES");
        ASSERT_NE(top, nullptr);
    }
    void TearDown() override
    {
        // The window is destroyed before the program is ended; top is only a borrowed pointer.
        window.reset();
        rt::scheduler::endProgram();
    }
    std::unique_ptr<rt::Window> window;
    QWidget* top = nullptr;
};

TEST_F(Properties, UnsetPropertiesReadAsTheDefinitionSays)
{
    EXPECT_EQ(window->getText(0, rt::Property::Text), "Properties");
    EXPECT_EQ(window->getText(TEXT, rt::Property::Text), "Original");
    EXPECT_EQ(window->getText(TEXT, rt::Property::FontName), "Times New Roman");
    EXPECT_EQ(window->getInt(TEXT, rt::Property::FontSize), 14);
    EXPECT_EQ(window->getInt(TEXT, rt::Property::FontWeight), 700);
    EXPECT_EQ(window->getInt(BUTTON, rt::Property::Disabled), 0);
}

TEST_F(Properties, SetPropertiesAreReadBackAndReachTheWidgets)
{
    auto* label = top->findChild<QLabel*>("?TEXT");
    auto* button = top->findChild<QPushButton*>("?BUTTON");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(button, nullptr);

    window->set(0, rt::Property::Text, std::string("Printing"));
    window->set(TEXT, rt::Property::Text, std::string("25.0% erledigt"));
    // The font's name, size and weight are set one by one and the label is checked after the last,
    // so each call must keep what the earlier ones set.
    window->set(TEXT, rt::Property::FontName, std::string("Arial"));
    window->set(TEXT, rt::Property::FontSize, 10);
    window->set(TEXT, rt::Property::FontWeight, 400);
    window->set(TEXT, rt::Property::Width, 100);
    window->set(BUTTON, rt::Property::Disabled, 1);
    window->set(BUTTON, rt::Property::Default, 1);

    EXPECT_EQ(window->getText(0, rt::Property::Text), "Printing");
    EXPECT_EQ(top->windowTitle(), "Printing");
    EXPECT_EQ(window->getText(TEXT, rt::Property::Text), "25.0% erledigt");
    EXPECT_EQ(label->text(), "25.0% erledigt");
    EXPECT_EQ(window->getText(TEXT, rt::Property::FontName), "Arial");
    EXPECT_EQ(label->font().family(), "Arial");
    EXPECT_EQ(label->font().pointSize(), 10);
    EXPECT_EQ(label->font().weight(), QFont::Normal);
    EXPECT_EQ(window->getInt(TEXT, rt::Property::Width), 100);
    // The property reads back as 100 units, the widget's width is in pixels. The conversion uses
    // the window's font, not the label's, which has just become Arial 10.
    EXPECT_EQ(label->width(), rt::DialogUnits::of(top->font()).across(100)) << "widths are in the window's dialog units";
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->isDefault());

    window->set(BUTTON, rt::Property::Disabled, 0);
    EXPECT_TRUE(button->isEnabled());
    window->set(BUTTON, rt::Property::Hidden, 1);
    EXPECT_FALSE(button->isVisible());
}

TEST(MouseCursor, BusyUntilSetBackToNormal)
{
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    rt::setCursor(rt::Cursor::Busy);
    // Qt keeps override cursors on a stack that needs one restore for each one set. A second entry
    // here would leave the busy cursor in place after the single Normal below.
    rt::setCursor(rt::Cursor::Busy);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    rt::setCursor(rt::Cursor::Normal);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "busy twice is undone by one normal";
}

} // namespace
