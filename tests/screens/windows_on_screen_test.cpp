// Every window and dialog the program opens is whole on a small screen:
// its frame with the title bar inside the screen's available area (a
// window inside the program's frame inside the frame's area), and every
// button of it on the screen, or scrolled to where its content cannot
// shrink; the program's frame with its menu and status bar.

#include "runtime/report/print_settings.h"
#include "tests/reports/report_fixture.h"
#include "tests/reports/timer_gate.h"
#include "tests/support/gui.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

namespace {

using testing_support::answerFileDialog;
using testing_support::visibleWindow;
using testing_support::waitUntil;
using testing_support::windowsSettled;

// Opens each listed window in a fresh frame, once per font size, and measures it against the room
// it may take: the screen's available area, or the MDI viewport for a window inside the frame.
// Each Opening pairs a test name with a function that brings its window up through the fixture's
// helpers and returns it, or null if it did not appear. The single test body then compares
// everything in global coordinates. The font must be set before the frame starts, and a window
// must have settled before it is measured.
QRect onScreen(const QWidget& widget)
{
    return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
}

std::string named(const QRect& rect)
{
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " + std::to_string(rect.width()) + " x " +
           std::to_string(rect.height());
}

class WindowsOnScreen : public report_testing::FrameTest {
public:
    using FrameTest::choose;
    // Waits for a visible window by name, inside the frame or on its own.
    QWidget* shown(const char* name)
    {
        QWidget* found = nullptr;
        waitUntil([&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (widget->objectName() == name && widget->isVisible())
                    found = widget;
            return found != nullptr;
        });
        return found;
    }
    QWidget* fromMenu(const char* equate, const char* name)
    {
        choose(equate);
        return shown(name);
    }
    // Binary mode keeps line ends and NUL bytes as given. The stream is a temporary that closes at
    // the end of its statement, so the file is complete when the path is returned.
    std::string writeFile(const std::string& name, const std::string& content) const
    {
        const std::string path = (folder() / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    QWidget* browse()
    {
        QWidget* window = fromMenu("?BROWSENAMEITEM", "BROWSEBYNAME$BROWSEWINDOW");
        EXPECT_TRUE(windowsSettled());
        return window;
    }
    // Kept in the fixture so that it outlives the function that sets it and still holds the window
    // while it is measured; null for the other openings.
    std::unique_ptr<report_testing::TimerGate> gate;
};

struct Opening {
    const char* name;
    std::function<QWidget*(WindowsOnScreen&)> open;
};

// gtest finds this by argument-dependent lookup and so shows the opening's name in its messages
// instead of the object's bytes.
void PrintTo(const Opening& opening, std::ostream* out)
{
    *out << opening.name;
}

// The platform's own font, and the larger one a desktop may give.
const int PLATFORM_FONT = 0;
// In points, unlike PLATFORM_FONT, whose 0 is no size but the mark for leaving the font as it is.
const int DESKTOP_FONT = 11;

class EveryWindow : public WindowsOnScreen, public ::testing::WithParamInterface<std::tuple<Opening, int>> {
protected:
    // The font belongs to the whole application, so a larger one would carry over into later
    // tests.
    void TearDown() override
    {
        WindowsOnScreen::TearDown();
        QApplication::setFont(platformFont);
    }
    // Taken when the fixture is constructed, before the test body can change the font.
    QFont platformFont = QApplication::font();
};

TEST_P(EveryWindow, IsWholeOnTheScreen)
{
    const auto& [opening, points] = GetParam();
    if (points != PLATFORM_FONT) {
        QFont font = QApplication::font();
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    data_testing::makeAddressFile(report_testing::numberedRecords(40));
    startFrame();
    QWidget* window = opening.open(*this);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(windowsSettled());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // For a window inside the frame this is the program's frame; for a dialog on its own it is the
    // dialog itself.
    QWidget* top = window->window();
    ASSERT_TRUE(waitUntil([&] { return available.contains(top->frameGeometry()); }))
        << named(top->frameGeometry()) << " on " << named(available);
    QRect room = available;
    // Only a window inside the frame has a subwindow as its parent. The subwindow's rectangle
    // includes its title bar, so that is checked along with the client.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        QWidget* area = sub->mdiArea()->viewport();
        room = onScreen(*area);
        EXPECT_TRUE(room.contains(onScreen(*sub))) << named(onScreen(*sub)) << " in " << named(room);
    }
    int buttons = 0;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // isVisibleTo leaves out buttons hidden within the window, such as those on a tab that is
        // not in front. Buttons without text are not counted either.
        if (!button->isVisibleTo(window) || button->text().isEmpty())
            continue;
        ++buttons;
        // Where it lies in a part that scrolls, it is scrolled to, whole.
        bool whole = true;
        // Works outward through nested scroll areas, up to and including the window itself.
        // Scrolling an outer area moves the inner viewport and the button together, so what was
        // found for the inner one still holds.
        for (QWidget* up = button->parentWidget(); up && up != window->parentWidget(); up = up->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                scroll->ensureWidgetVisible(button);
                whole = whole && onScreen(*scroll->viewport()).contains(onScreen(*button));
            }
        // Measured again after the scrolling, since that may have moved the button.
        EXPECT_TRUE(whole && room.contains(onScreen(*button)))
            << button->text().toStdString() << " at " << named(onScreen(*button)) << " in " << named(room);
    }
    if (auto* frame = qobject_cast<QMainWindow*>(window)) {
        EXPECT_TRUE(room.contains(onScreen(*frame->statusBar()))) << named(onScreen(*frame->statusBar()));
        EXPECT_TRUE(room.contains(onScreen(*frame->menuBar()))) << named(onScreen(*frame->menuBar()));
    } else {
        // Without this, a window in which no button was found would pass with nothing checked.
        EXPECT_GT(buttons, 0);
    }
}

// Combine runs each of the 12 openings with both fonts, which makes 24 tests.
INSTANTIATE_TEST_SUITE_P(
    Windows, EveryWindow,
    ::testing::Combine(::testing::Values(
        Opening{"Frame", [](WindowsOnScreen& test) { return test.shown("MAIN$APPFRAME"); }},
        Opening{"Browse", [](WindowsOnScreen& test) { return test.browse(); }},
        Opening{"UpdateForm",
                [](WindowsOnScreen& test) {
                    QWidget* browse = test.browse();
                    // The form is opened from the browse, so the key has to go to the rows of its
                    // list.
                    QTest::keyClick(browse->findChild<QWidget*>("ListRows"), Qt::Key_Insert);
                    return test.shown("UPDATEPROC$FORMWINDOW");
                }},
        Opening{"Help", [](WindowsOnScreen& test) { return test.fromMenu("?HELPINDEX", "HelpWindow"); }},
        Opening{"PrintPreview",
                [](WindowsOnScreen& test) {
                    // Set before the report is chosen, so that the choice leads to the preview
                    // window.
                    rt::printSettings().setPreview(true);
                    return test.fromMenu("?ITEM15", "PrintPreview");
                }},
        Opening{"ProgressWindow",
                [](WindowsOnScreen& test) {
                    // Held at its start, to be seen.
                    test.gate = std::make_unique<report_testing::TimerGate>("REPORTBYNAME$PROGRESSWINDOW");
                    // The gate has to be in place before the report starts, or the progress window
                    // could be gone before it is measured.
                    return test.fromMenu("?REPORTNAMEITEM", "REPORTBYNAME$PROGRESSWINDOW");
                }},
        Opening{"ImportWindow",
                [](WindowsOnScreen& test) {
                    const std::string path = test.writeFile("Kontakte.csv", "Name;Strasse;PLZ;Ort\r\n"
                                                                            "Anna Arndt;Am Hang 1;53111;Bonn\r\n");
                    test.choose("?IMPORTITEM");
                    // The import window is waited for only after the file dialog has been answered
                    // with the path written above.
                    EXPECT_EQ(answerFileDialog(path), "Import Addresses");
                    return test.shown("IMPORTADDRESSES$IMPORTWINDOW");
                }},
        Opening{"ExportWindow",
                [](WindowsOnScreen& test) {
                    return test.fromMenu("?EXPORTITEM", "EXPORTADDRESSES$EXPORTWINDOW");
                }},
        Opening{"ChooseAddresses",
                [](WindowsOnScreen& test) {
                    return test.fromMenu("?CHOOSEITEM", "CHOOSEADDRESSES$CHOICEWINDOW");
                }},
        Opening{"Envelopes",
                [](WindowsOnScreen& test) {
                    return test.fromMenu("?ENVELOPESITEM", "ENVELOPES$CHOOSERWINDOW");
                }},
        Opening{"FindDuplicates",
                [](WindowsOnScreen& test) {
                    return test.fromMenu("?DUPLICATESITEM", "FINDDUPLICATES$DUPLICATESWINDOW");
                }},
        Opening{"MessageBox",
                [](WindowsOnScreen& test) -> QWidget* {
                    // The length is given because the text holds NUL bytes: without it the string
                    // would end after 8 of its 11 bytes.
                    const std::string path = test.writeFile("Bild.csv", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11));
                    test.choose("?IMPORTITEM");
                    EXPECT_EQ(answerFileDialog(path), "Import Addresses");
                    // Returning null lets the test fail at its own check; back() on an empty list
                    // would be undefined.
                    if (!waitUntil([] { return !testing_support::messageBoxes().empty(); }))
                        return nullptr;
                    return testing_support::messageBoxes().back();
                }}),
                       ::testing::Values(PLATFORM_FONT, DESKTOP_FONT)),
    [](const auto& info) {
        // The suffix keeps the two runs of an opening apart, as gtest needs unique names: Help
        // with the platform's font, HelpAt11Points with the larger one.
        const int points = std::get<1>(info.param);
        return std::string(std::get<0>(info.param).name) +
               (points == PLATFORM_FONT ? std::string() : "At" + std::to_string(points) + "Points");
    });

} // namespace
