// The preview turns its pages and zooms them by keyboard alone: Page Down
// and Page Up, Home and End, Ctrl++ and Ctrl+-, and each button's letter
// with Alt; it says which page it shows and at what scale.

#include "reports/labels.h"
#include "runtime/report/preview.h"
#include "runtime/report/print_settings.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/gui.h"

#include <QApplication>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using testing_support::waitUntil;

// Drives the print preview with simulated key presses and reads the result back from its labels
// and widgets. openPreview prints a fixed set of records and hands over the window; the tests that
// press keys then make it active, since press sends each key to whatever widget has the focus.
// Effects of Alt letters are awaited with waitUntil, because the button is clicked a moment later,
// while Ctrl keys are checked at once. The last fixture reaches the preview through the frame's
// menu instead and checks that it gets the keys without the test activating it.
class PreviewPages : public report_testing::PreviewTest {
protected:
    // A preview of four pages of 4 x 10 labels, the first one shown.
    rt::PreviewWindow* openPreview()
    {
        // At 40 labels a page, 130 records fill three pages and leave ten labels on a fourth, the
        // total that the page texts below rely on.
        data_testing::makeAddressFile(report_testing::numberedRecords(130));
        run(reports::LABEL410C);
        EXPECT_TRUE(waitUntil([] { return previewWindow() != nullptr; }));
        rt::PreviewWindow* window = previewWindow();
        // Waiting for the whole text gives callers a known page and total to start from.
        EXPECT_TRUE(waitUntil([&] { return shownPage(*window) == "Page 1 of 4"; })) << shownPage(*window);
        return window;
    }
    static std::string shownPage(const rt::PreviewWindow& window)
    {
        // Looked up by object name, which has to stay the same in the window: findChild gives null
        // for a name it does not find.
        return window.findChild<QLabel*>("PreviewPageNumber")->text().toStdString();
    }
    static std::string shownZoom(const rt::PreviewWindow& window)
    {
        return window.findChild<QLabel*>("PreviewZoom")->text().toStdString();
    }
    static void press(QKeyCombination key)
    {
        QWidget* focused = QApplication::focusWidget();
        // A failure here leaves only this function; the calling test goes on.
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key.key(), key.keyboardModifiers());
    }
};

struct Turn {
    QKeyCombination key;
    int page; // the page shown after it
};

TEST_F(PreviewPages, TurnByKeys)
{
    rt::PreviewWindow* window = openPreview();
    window->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow() && QApplication::focusWidget(); }));
    // Each step starts from the page the one before left, so the order matters: Page Down on page
    // 4 and Page Up on page 1 stay put, and Alt+V goes back from 4 to 3.
    for (const Turn& turn : {Turn{Qt::Key_PageDown, 2}, Turn{Qt::Key_PageDown, 3}, Turn{Qt::Key_PageUp, 2},
                             Turn{Qt::Key_End, 4}, Turn{Qt::Key_PageDown, 4}, Turn{Qt::Key_Home, 1},
                             Turn{Qt::Key_PageUp, 1}, Turn{Qt::ALT | Qt::Key_L, 4}, Turn{Qt::ALT | Qt::Key_V, 3},
                             Turn{Qt::ALT | Qt::Key_F, 1}, Turn{Qt::ALT | Qt::Key_N, 2}}) {
        press(turn.key);
        // A button's letter clicks it a moment later, as the eye can follow.
        const std::string expected = "Page " + std::to_string(turn.page) + " of 4";
        EXPECT_TRUE(waitUntil([&] { return shownPage(*window) == expected; }))
            << QKeySequence(turn.key).toString().toStdString() << ": " << shownPage(*window);
        EXPECT_EQ(window->currentPage(), turn.page);
    }
    // The last step ended on page 2, and the name given to screen readers has to follow the
    // visible text.
    EXPECT_EQ(window->findChild<QLabel*>("PreviewPageNumber")->accessibleName().toStdString(), "Page 2 of 4");
}

TEST_F(PreviewPages, ZoomByKeys)
{
    rt::PreviewWindow* window = openPreview();
    auto* view = window->findChild<QPrintPreviewWidget*>("PreviewPages");
    window->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow() && QApplication::focusWidget(); }));
    const auto shows = [&](int percent) { return shownZoom(*window) == std::to_string(percent) + " %"; };

    press(Qt::ALT | Qt::Key_A);
    // The wait is on the view's mode, as the percentage that fits this window is not known
    // beforehand.
    ASSERT_TRUE(waitUntil([&] { return view->zoomMode() == QPrintPreviewWidget::FitInView; }));
    const int wholePage = window->zoomPercent();
    EXPECT_TRUE(shows(wholePage)) << shownZoom(*window);
    press(Qt::ALT | Qt::Key_W);
    ASSERT_TRUE(waitUntil([&] { return view->zoomMode() == QPrintPreviewWidget::FitToWidth; }));
    const int width = window->zoomPercent();
    EXPECT_TRUE(shows(width)) << shownZoom(*window);
    EXPECT_GT(width, wholePage) << "a portrait page in a window wider than tall";

    press(Qt::CTRL | Qt::Key_Plus);
    const int larger = window->zoomPercent();
    EXPECT_GT(larger, width);
    EXPECT_TRUE(shows(larger)) << shownZoom(*window);
    // Two steps out against one in, so the zoom has to end below the fitted width and not merely
    // back near it.
    press(Qt::CTRL | Qt::Key_Minus);
    press(Qt::CTRL | Qt::Key_Minus);
    EXPECT_LT(window->zoomPercent(), width);
    EXPECT_TRUE(shows(window->zoomPercent())) << shownZoom(*window);
    const int smaller = window->zoomPercent();
    press(Qt::ALT | Qt::Key_I);
    EXPECT_TRUE(waitUntil([&] { return window->zoomPercent() > smaller; }));
    const int inAgain = window->zoomPercent();
    press(Qt::ALT | Qt::Key_O);
    EXPECT_TRUE(waitUntil([&] { return window->zoomPercent() < inAgain; }));
    EXPECT_TRUE(shows(window->zoomPercent())) << shownZoom(*window);
    EXPECT_EQ(window->currentPage(), 1) << "zooming keeps the page";
}

TEST_F(PreviewPages, EveryButtonHasALetterOfItsOwn)
{
    rt::PreviewWindow* window = openPreview();
    // Alt with a letter ignores case, so the letters are compared in lower case; insert reports
    // false for one already taken.
    std::set<QChar> letters;
    int buttons = 0;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        const QString text = button->text();
        const qsizetype mark = text.indexOf('&');
        ASSERT_TRUE(mark >= 0 && mark + 1 < text.size()) << text.toStdString();
        EXPECT_TRUE(letters.insert(text.at(mark + 1).toLower()).second) << text.toStdString();
        ++buttons;
    }
    // Keeps the loop from passing on too few buttons; adding a button means changing this count.
    EXPECT_EQ(buttons, 10);
}

// Opened from the frame's menu, the preview is the window that takes the
// keys once the run's progress window has gone.
class PreviewFromTheMenu : public report_testing::FrameTest {};

TEST_F(PreviewFromTheMenu, TakesTheKeysWhenItOpens)
{
    // More records than one sheet of 27 labels holds, so there is a second page to turn to.
    data_testing::makeAddressFile(report_testing::numberedRecords(60));
    rt::printSettings().setPreview(true);
    startFrame();
    choose("?ITEM15");
    rt::PreviewWindow* window = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Both conditions are needed: while the progress window is still up, it may be the one
        // holding the keys.
        return (window = dynamic_cast<rt::PreviewWindow*>(testing_support::visibleWindow("PrintPreview"))) &&
               !testing_support::visibleWindow("LABELS39$PROGRESSWINDOW");
    }));
    ASSERT_TRUE(testing_support::windowsSettled());
    ASSERT_TRUE(testing_support::postedEventsHandled());
    // The test never activates the window itself, so this holds only if the preview took the
    // activation when it opened.
    EXPECT_EQ(QApplication::activeWindow(), window);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, Qt::Key_PageDown);
    EXPECT_EQ(window->currentPage(), 2);
}

} // namespace
