// The sheet chooser on a small screen: it opens whole inside the frame's
// window area, its buttons and its last choice on the screen, and when it
// is maximised its drawing takes the room.

#include "runtime/catalogue/catalogue.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/gui.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

using testing_support::waitUntil;
using testing_support::windowsSettled;

// Opens the sheet chooser over three records and checks that it and its controls lie inside the
// MDI viewport and on the screen, first as opened and then maximised. SetUp points the data folder
// at the test's own one and rereads the catalogue before the frame starts, so the program begins
// with that state. The chooser is looked up by name at each use and is null until its window
// exists.
class ChooserOnScreen : public report_testing::FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder() / "data").string()));
        rt::rereadCatalogue();
        data_testing::makeAddressFile(report_testing::numberedRecords(3));
        startFrame();
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        // The variable belongs to the whole process and would otherwise reach the tests that run
        // after this one.
        qunsetenv("XDG_DATA_HOME");
    }
    QWidget* chooser() const { return frame->findChild<QWidget*>("LABELSONSHEET$CHOOSERWINDOW"); }
};

// Where a widget lies in the frame's window area.
QRect inArea(const QWidget& widget, const QMdiArea& area)
{
    // The viewport must be an ancestor of the widget for mapTo to work; the result can be held
    // against viewport()->rect(), which starts at 0,0.
    return {widget.mapTo(area.viewport(), QPoint(0, 0)), widget.size()};
}

TEST_F(ChooserOnScreen, OpensWholeInsideTheFrameWithItsButtonsOnTheScreen)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // If the frame itself were off the screen, the checks on its contents would say nothing about
    // the chooser.
    ASSERT_TRUE(available.contains(frame->frameGeometry()));
    choose("?SHEETITEM");
    ASSERT_TRUE(waitUntil([this] { return chooser() && chooser()->isVisible(); }));
    ASSERT_TRUE(windowsSettled());
    auto* sub = qobject_cast<QMdiSubWindow*>(chooser()->parentWidget());
    ASSERT_NE(sub, nullptr);
    QMdiArea* area = sub->mdiArea();
    ASSERT_NE(area, nullptr);
    // A subwindow's geometry is already relative to the viewport, its parent, so it needs no
    // mapping.
    EXPECT_TRUE(area->viewport()->rect().contains(sub->geometry()))
        << sub->width() << " x " << sub->height() << " in " << area->viewport()->width() << " x "
        << area->viewport()->height();
    for (const char* equate : {"?OK", "?CANCEL", "?NEWSHEET", "?TURNED", "?STATUS"}) {
        QWidget* control = chooser()->findChild<QWidget*>(equate);
        ASSERT_NE(control, nullptr) << equate;
        EXPECT_TRUE(area->viewport()->rect().contains(inArea(*control, *area))) << equate;
        EXPECT_TRUE(available.contains(QRect(control->mapToGlobal(QPoint(0, 0)), control->size()))) << equate;
    }

    // Maximised inside the frame, the drawing grows and nothing overlaps.
    QWidget* drawing = chooser()->findChild<QWidget*>("?DRAWING");
    const QSize before = drawing->size();
    sub->showMaximized();
    // The room may come in one direction only, so growth in either ends the wait; the height is
    // then checked not to have shrunk.
    ASSERT_TRUE(waitUntil([&] { return drawing->width() > before.width() || drawing->height() > before.height(); }));
    ASSERT_TRUE(windowsSettled());
    EXPECT_GE(drawing->height(), before.height());
    for (const char* equate : {"?ALIGNMENT", "?CLOSEUP", "?TURNED", "?OK"}) {
        QWidget* control = chooser()->findChild<QWidget*>(equate);
        // y plus height is the first row under the drawing, so a control that just touches it does
        // not count as overlapping.
        EXPECT_GE(control->y(), drawing->y() + drawing->height()) << equate;
        EXPECT_TRUE(area->viewport()->rect().contains(inArea(*control, *area))) << equate;
    }
}

} // namespace
