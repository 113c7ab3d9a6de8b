/*
 * Drives browse windows with keys, clicks and the wheel, and reads back what their lists show.
 * Opening a browse starts its thread, waits for one more visible window and stamps that window
 * with a running number. Later calls find a browse by its place in that order, so when one closes,
 * those after it move down by one. Input waits for earlier events to be handled first, and so do
 * most reads. The counter behind the stamps is shared by the whole file and starts again with each
 * test.
 */
#include "tests/browse/browse_fixture.h"

#include "browse/browsebyname.h"
#include "data/adr_file.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/threads.h"
#include "runtime/windows/window.h"
#include "runtime/windows/window_impl.h"
#include "tests/support/frame_thread.h"
#include "tests/support/gui.h"
#include "tests/support/test_frame.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include <cstdio>

namespace browse_testing {

using testing_support::waitUntil;

namespace {

const QString BROWSE = "BROWSEBYNAME$BROWSEWINDOW";


// Searches afresh on each call, so a closed or hidden browse drops out. A window that has no stamp
// yet sorts as 0, because an invalid QVariant converts to 0.
std::vector<QWidget*> browses()
{
    std::vector<QWidget*> found;
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == BROWSE && widget->isVisible())
            found.push_back(widget);
    // In the order they were opened: the frame's area lists them so.
    std::sort(found.begin(), found.end(), [](QWidget* a, QWidget* b) {
        return a->property("rtOrder").toInt() < b->property("rtOrder").toInt();
    });
    return found;
}

int opened = 0;

} // namespace

void BrowseTest::SetUp()
{
    // The folder is set up before the frame's thread starts, and TearDown ends the program before
    // it gives the folder up.
    AddressFolder::SetUp();
    opened = 0;
    rt::start(testing_support::frameThread, 25000);
    ASSERT_TRUE(waitUntil([] { return testing_support::visibleWindow("TEST$FRAME") != nullptr; }));
}

void BrowseTest::TearDown()
{
    rt::scheduler::endProgram();
    // This count is a global that outlives the test, so a browse cut off by the end of the program
    // must not leave it raised for the next one.
    data::ADRUSECOUNT = 0;
    AddressFolder::TearDown();
}

// Three digits make the names sort as the numbers do: 2 gives "Adr 002", which comes before "Adr
// 010". This holds up to 999.
std::string BrowseTest::numberedName(int number)
{
    char name[16];
    std::snprintf(name, sizeof name, "Adr %03d", number);
    return name;
}

std::vector<data::AdrRecord> BrowseTest::numbered(int count)
{
    std::vector<data::AdrRecord> records;
    // Each record can be told from the others: number 7 gives "Adr 007", "Weg 7" and "01007".
    for (int number = 1; number <= count; ++number)
        records.push_back(data_testing::address(numberedName(number), "", "Weg " + std::to_string(number),
                                                "0" + std::to_string(1000 + number), "Ort"));
    return records;
}

void BrowseTest::openBrowse()
{
    // Counted before the start, so that the wait below sees the new window and not an earlier one.
    const size_t before = browses().size();
    rt::start(browse::BROWSEBYNAME, 25000);
    ASSERT_TRUE(waitUntil([before] { return browses().size() == before + 1; }));
    // Newest last, whatever order the widgets are listed in.
    for (QWidget* widget : browses())
        if (!widget->property("rtOrder").isValid())
            widget->setProperty("rtOrder", opened++);
    ASSERT_TRUE(settled());
}

int BrowseTest::openBrowses() const
{
    return static_cast<int>(browses().size());
}

QWidget* BrowseTest::browseWindow(int n) const
{
    const auto all = browses();
    return n < static_cast<int>(all.size()) ? all[static_cast<size_t>(n)] : nullptr;
}

// Null when there is no n-th browse, and also when its "?LIST" widget is not a ListControl.
rt::ListControl* BrowseTest::list(int n) const
{
    QWidget* window = browseWindow(n);
    return window ? dynamic_cast<rt::ListControl*>(window->findChild<QWidget*>("?LIST")) : nullptr;
}

QPushButton* BrowseTest::button(const char* equate, int n) const
{
    QWidget* window = browseWindow(n);
    return window ? window->findChild<QPushButton*>(equate) : nullptr;
}

bool BrowseTest::settled()
{
    return testing_support::windowsSettled();
}

std::vector<std::string> BrowseTest::names(int n)
{
    EXPECT_TRUE(settled());
    std::vector<std::string> shown;
    const QAbstractItemModel* model = list(n)->view()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        shown.push_back(model->index(row, 0).data().toString().toStdString());
    return shown;
}

// Counts rows from 1, so that 0 can stand for no selection; the top row of the page gives 1.
int BrowseTest::selected(int n)
{
    EXPECT_TRUE(settled());
    const QModelIndexList rows = list(n)->view()->selectionModel()->selectedRows();
    return rows.isEmpty() ? 0 : rows.front().row() + 1;
}

int BrowseTest::thumb(int n)
{
    EXPECT_TRUE(settled());
    return list(n)->scrollBar()->sliderPosition();
}

int BrowseTest::pageSize(int n) const
{
    return list(n)->visibleRows();
}

void BrowseTest::key(Qt::Key pressed, Qt::KeyboardModifiers modifiers, int n)
{
    ASSERT_TRUE(settled());
    QTest::keyClick(list(n)->view(), pressed, modifiers);
    ASSERT_TRUE(settled());
}

// Waits before each character, so that the list has dealt with one before the next arrives.
// Characters outside Latin-1 cannot be sent this way.
void BrowseTest::type(const QString& text, int n)
{
    for (const QChar character : text) {
        ASSERT_TRUE(settled());
        QTest::keyClick(list(n)->view(), character.toLatin1());
    }
    ASSERT_TRUE(settled());
}

// Does not wait afterwards: the button may open a form or a question or close the browse, and the
// caller waits for the outcome it expects.
void BrowseTest::click(const char* equate, int n)
{
    ASSERT_TRUE(settled());
    QTest::mouseClick(button(equate, n), Qt::LeftButton);
}

namespace {
// Fills the style option from the bar's present state, so that the style returns the part's
// rectangle where it is now. Only vertical bars are handled.
QRect scrollBarPart(QScrollBar* bar, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}
} // namespace

void BrowseTest::clickScrollBar(QStyle::SubControl part, int n)
{
    ASSERT_TRUE(settled());
    QScrollBar* bar = list(n)->scrollBar();
    const QRect area = scrollBarPart(bar, part);
    // An empty rectangle means the part has no area to hit, and a click at its centre would prove
    // nothing.
    ASSERT_FALSE(area.isEmpty());
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, area.center());
    ASSERT_TRUE(settled());
}

void BrowseTest::wheel(int notches, int n)
{
    ASSERT_TRUE(settled());
    QWidget* rows = list(n)->view()->viewport();
    const QPointF at = QPointF(rows->rect().center());
    // Qt reports one wheel notch as 120, so two notches up are sent as 240 and one down as -120.
    QWheelEvent turn(at, rows->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(rows, &turn);
    ASSERT_TRUE(settled());
}

void BrowseTest::dragThumb(double share, int n)
{
    ASSERT_TRUE(settled());
    QScrollBar* bar = list(n)->scrollBar();
    const QRect handle = scrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    const QPoint from = handle.center();
    // On a bar 200 pixels high a share of 0.5 aims at y 100. The ends go 50 pixels beyond the bar,
    // to -50 and 250, so that the thumb surely reaches its limit.
    const QPoint to(from.x(), static_cast<int>(share * bar->height()) + (share <= 0 ? -50 : share >= 1 ? 50 : 0));
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, from);
    // The move names no button as its cause but reports the left one as held, which is what makes
    // it a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), bar->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_TRUE(settled());
}

} // namespace browse_testing
