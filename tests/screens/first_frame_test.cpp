// The first time the program opens, with no size kept from an earlier run,
// its frame takes the room its windows need, as far as the screen has it:
// a browse opens in it with every column and a page of about 20 rows, and
// the form it opens lies whole over the frame. The frame's defined size is
// the least it can be made.

#include "definitions/browsebyname_browsewindow.h"
#include "definitions/main_appframe.h"
#include "runtime/windows/list_control.h"
#include "runtime/windows/window_impl.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/gui.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testing_support::visibleWindow;
using testing_support::waitUntil;
using testing_support::windowsSettled;

QRect onScreen(const QWidget& widget)
{
    return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
}

using FirstFrame = report_testing::FrameTest;

TEST_F(FirstFrame, TakesTheRoomOfABrowseWithEveryColumnAndAboutTwentyRows)
{
    data_testing::makeAddressFile(report_testing::numberedRecords(60));
    startFrame();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const rt::DialogUnits units = rt::DialogUnits::of(frame->font());
    const QSize defined(units.across(defs::MAIN_APPFRAME.at.width), units.down(defs::MAIN_APPFRAME.at.height));
    EXPECT_EQ(frame->minimumSize(), defined);
    EXPECT_TRUE(frame->width() > defined.width() || frame->height() > defined.height());
    ASSERT_TRUE(waitUntil([&] { return available.contains(frame->frameGeometry()); }));

    choose("?BROWSENAMEITEM");
    QWidget* browse = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (browse = visibleWindow("BROWSEBYNAME$BROWSEWINDOW")) ||
                                       (browse = frame->findChild<QWidget*>("BROWSEBYNAME$BROWSEWINDOW")); }));
    ASSERT_TRUE(windowsSettled());
    auto* list = browse->findChild<rt::ListControl*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return list->view()->model()->rowCount() == list->visibleRows(); }));
    ASSERT_TRUE(windowsSettled());
    QTableView* view = list->view();
    EXPECT_LE(view->columnViewportPosition(3) + view->columnWidth(3), view->viewport()->width())
        << "the city shows without scrolling";
    EXPECT_GE(list->visibleRows(), 20);
    auto* sub = qobject_cast<QMdiSubWindow*>(browse->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->mdiArea()->viewport()->rect().contains(sub->geometry()));
    const QSize browseDefined(units.across(defs::BROWSEBYNAME_BROWSEWINDOW.at.width),
                              units.down(defs::BROWSEBYNAME_BROWSEWINDOW.at.height));
    EXPECT_EQ(browse->size().expandedTo(browseDefined), browse->size());

    QTest::keyClick(view, Qt::Key_Insert);
    QWidget* form = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (form = visibleWindow("UPDATEPROC$FORMWINDOW")) != nullptr; }));
    ASSERT_TRUE(windowsSettled());
    EXPECT_TRUE(frame->frameGeometry().contains(form->frameGeometry()))
        << "the form at " << form->frameGeometry().x() << "," << form->frameGeometry().y();
    EXPECT_TRUE(available.contains(onScreen(*form)));
}

} // namespace
