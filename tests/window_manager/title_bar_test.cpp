// Under a window manager, which gives a window its title bar and border
// only once it is shown, the frame and the dialogs still lie whole on the
// screen, title bar included: a frame kept larger than the screen at its
// top left corner, and Print Setup with its options shown.

#include "tests/reports/report_fixture.h"
#include "tests/support/gui.h"
#include "tests/window_manager/window_manager.h"

#include <QDir>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <QWindow>

namespace {

using testing_support::visibleWindow;
using testing_support::waitUntil;

std::string named(const QRect& rect)
{
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " + std::to_string(rect.width()) + " x " +
           std::to_string(rect.height());
}

class TitleBar : public report_testing::FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (!testing_support::underWindowManager())
            GTEST_SKIP() << "Xvfb or openbox is not installed";
    }
    // Whether the window manager has decorated the window and it lies whole
    // in the screen's available area.
    static bool wholeWithItsTitleBar(const QWidget& window)
    {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const QMargins decoration = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
        return decoration.top() > 0 && available.contains(window.geometry().marginsAdded(decoration));
    }
};

TEST_F(TitleBar, OfAFrameKeptLargerThanTheScreenAtItsCornerIsOnTheScreen)
{
    {
        QWidget left;
        left.setGeometry(0, 0, 1200, 850);
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings file(QDir(config).filePath("adressen/windows.conf"), QSettings::IniFormat);
        file.setValue("MAIN$APPFRAME/geometry", left.saveGeometry());
    }
    startFrame();
    EXPECT_TRUE(waitUntil([this] { return wholeWithItsTitleBar(*frame); }, 10000))
        << named(frame->geometry()) << " under a title bar of "
        << frame->windowHandle()->frameMargins().top() << (frame->isVisible() ? "" : ", hidden");
}

TEST_F(TitleBar, OfPrintSetupWithItsOptionsIsOnTheScreen)
{
    startFrame();
    choose("?PRINTSETUP");
    QWidget* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = visibleWindow("PrintSetupDialog")) != nullptr; }, 10000));
    QPushButton* options = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == "&Options >>")
            options = button;
    ASSERT_NE(options, nullptr);
    // As a user sees it: on the screen, with its title bar.
    ASSERT_TRUE(waitUntil([&] { return wholeWithItsTitleBar(*dialog); }, 10000)) << named(dialog->frameGeometry());
    options->click();
    EXPECT_TRUE(waitUntil([&] { return options->text() == "&Options <<" && wholeWithItsTitleBar(*dialog); }, 10000))
        << named(dialog->frameGeometry());
}

} // namespace
