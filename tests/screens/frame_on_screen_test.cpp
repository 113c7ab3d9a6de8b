// The frame opens where it was kept, fitted into the screen it opens on: a
// frame kept larger than the screen, past its edges or on a screen that is
// no longer there opens whole on the screen there is, maximised if it was.

#include "tests/reports/report_fixture.h"
#include "tests/support/gui.h"

#include <QDir>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using testing_support::waitUntil;

struct KeptFrame {
    const char* name;
    QRect left; // as the frame was left, in pixels
    bool maximised;
};

// Keeps the frame's place and size as the program keeps them when its
// frame closes, here as a larger screen or another one left them.
void keepFrame(const KeptFrame& kept)
{
    QWidget left;
    left.setGeometry(kept.left);
    if (kept.maximised)
        left.setWindowState(Qt::WindowMaximized);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings file(QDir(config).filePath("adressen/windows.conf"), QSettings::IniFormat);
    file.setValue("MAIN$APPFRAME/geometry", left.saveGeometry());
}

class FrameOnScreen : public report_testing::FrameTest, public ::testing::WithParamInterface<KeptFrame> {};

TEST_P(FrameOnScreen, OpensWholeOnTheScreenItOpensOn)
{
    const KeptFrame& kept = GetParam();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    keepFrame(kept);
    startFrame();
    EXPECT_EQ(frame->isMaximized(), kept.maximised);
    if (kept.maximised) {
        frame->showNormal();
        ASSERT_TRUE(waitUntil([this] { return !frame->isMaximized(); }));
    }
    // Whole on the screen, as large as it was as far as the screen has room
    // for it and its decoration.
    const auto fitted = [&] {
        const QSize decoration = frame->frameGeometry().size() - frame->size();
        return available.contains(frame->frameGeometry()) &&
               frame->size() == kept.left.size().boundedTo(available.size() - decoration);
    };
    ASSERT_TRUE(waitUntil(fitted)) << "at " << frame->frameGeometry().x() << "," << frame->frameGeometry().y()
                                   << " " << frame->frameGeometry().width() << " x "
                                   << frame->frameGeometry().height();
    // Where it was, give or take its decoration, in each direction where it
    // fitted there. (The offscreen platform puts a window that opened
    // maximised in the screen's corner when it is restored.)
    if (kept.maximised)
        return;
    const QPoint moved = frame->frameGeometry().topLeft() - kept.left.topLeft();
    if (available.left() <= kept.left.left() && kept.left.right() <= available.right()) {
        EXPECT_LE(std::abs(moved.x()), 2);
    }
    if (available.top() <= kept.left.top() && kept.left.bottom() <= available.bottom()) {
        EXPECT_LE(std::abs(moved.y()), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kept, FrameOnScreen,
    ::testing::Values(KeptFrame{"LargerThanTheScreen", {40, 30, 1200, 850}, false},
                      KeptFrame{"PastTheScreensEdges", {700, 300, 640, 400}, false},
                      KeptFrame{"OnAScreenThatIsGone", {1400, 100, 700, 480}, false},
                      KeptFrame{"MaximisedAndLargerThanTheScreen", {40, 30, 1200, 850}, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
