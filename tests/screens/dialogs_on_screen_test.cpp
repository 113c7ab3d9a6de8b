// Dialogs stay whole on a small screen: Print Setup with its options shown
// keeps its Print and Cancel buttons on the screen, its Labels page
// scrolling where the screen has no room for all of it.

#include "tests/reports/report_fixture.h"
#include "tests/support/gui.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testing_support::visibleWindow;
using testing_support::waitUntil;

// Opens Print Setup, unfolds its options by keyboard and checks that the dialog and its answer
// buttons stay on the screen, then brings the Labels page to the front and scrolls to its last
// control. Screen checks use global coordinates, the scrolling check those of the scroll area's
// viewport. The steps depend on each other: the options must be unfolded before the dialog is
// measured, and the page must be in front before its control can be seen.
QRect onScreen(const QWidget& widget)
{
    return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
}

// The text must match exactly, with its & mark, and hidden buttons are passed over; null means no
// such button is showing.
QPushButton* button(QWidget& dialog, const QString& text)
{
    for (QPushButton* found : dialog.findChildren<QPushButton*>())
        if (found->text() == text && found->isVisible())
            return found;
    return nullptr;
}

using DialogsOnScreen = report_testing::FrameTest;

TEST_F(DialogsOnScreen, PrintSetupWithItsOptionsKeepsItsButtonsOnTheScreen)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    startFrame();
    frame->showMaximized();
    choose("?PRINTSETUP");
    ASSERT_TRUE(waitUntil([] { return visibleWindow("PrintSetupDialog") != nullptr; }));
    QWidget* dialog = visibleWindow("PrintSetupDialog");
    QPushButton* options = button(*dialog, "&Options >>");
    ASSERT_NE(options, nullptr);
    QTest::keyClick(options, Qt::Key_Space);
    // The page may lie on a tab that is not in front and so stay invisible, which is why the
    // button's changed text counts as well.
    ASSERT_TRUE(waitUntil([&] { return dialog->findChild<QWidget*>("LabelsPage")->isVisible() ||
                                       button(*dialog, "&Options <<") != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return available.contains(dialog->frameGeometry()); }))
        << dialog->frameGeometry().y() << " + " << dialog->frameGeometry().height();
    for (const QString text : {"&Print", "Cancel"}) {
        QPushButton* answer = button(*dialog, text);
        ASSERT_NE(answer, nullptr) << text.toStdString();
        EXPECT_TRUE(available.contains(onScreen(*answer))) << text.toStdString();
    }
    // On the Labels page, its last control can be scrolled to.
    auto* page = dialog->findChild<QWidget*>("LabelsPage");
    auto* tabs = dialog->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    // The page may be nested inside a tab's widget. indexOf gives -1 for anything that is not
    // itself a tab, so the climb goes on until an ancestor is one.
    for (QWidget* up = page; up && up != tabs; up = up->parentWidget())
        if (tabs->indexOf(up) >= 0)
            tabs->setCurrentIndex(tabs->indexOf(up));
    auto* scroll = page->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QSpinBox* last = page->findChild<QSpinBox*>("OffsetY");
    ASSERT_TRUE(waitUntil([&] { return last->isVisible(); }));
    scroll->ensureWidgetVisible(last);
    // Mapped to the viewport, the control must be inside it whole, not just partly in view.
    const QRect seen(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(seen));
}

} // namespace
