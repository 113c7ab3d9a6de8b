// The progress window of a label run: the texts and bar widths after each
// record read, in decimal arithmetic with one digit, and what assistive
// technology hears of the bar.

#include "definitions/progress_windows.h"
#include "reports/progress.h"
#include "runtime/windows/window.h"
#include "runtime/windows/window_impl.h"
#include "tests/support/gui.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using namespace defs::LABELS_PROGRESSWINDOW_EQUATES;

// One checkpoint of a run. afterReads counts from the start of the run, not from the checkpoint
// before, so a run lists its checkpoints in rising order. The width is the whole percent, cut: 9
// of 1000 reads show 0.9 in the text but a bar of 0.
struct Shown {
    int afterReads;
    const char* text;
    int width; // dialog units
};

// A run to play through the progress window. total is what begin() is told, and the reads may go
// past it: "more read than counted" makes 6 reads of 4, and the run counted as 0 is full from its
// first read.
struct Counting {
    const char* what;
    int total;
    std::vector<Shown> shown;
};

// GoogleTest finds this by the type's namespace and uses it to name the parameter in its messages.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const Counting& run, std::ostream* out)
{
    *out << run.what;
}

// clang-format off
const Counting RUNS[] = {
    {"one record", 1, {{1, "100.0% erledigt", 100}}},
    {"four records", 4, {{1, " 25.0% erledigt", 25}, {2, " 50.0% erledigt", 50}, {3, " 75.0% erledigt", 75},
                         {4, "100.0% erledigt", 100}}},
    {"a thousand records", 1000, {{1, "  0.1% erledigt", 0}, {9, "  0.9% erledigt", 0}, {10, "  1.0% erledigt", 1},
                                  {333, " 33.3% erledigt", 33}, {999, " 99.9% erledigt", 99},
                                  {1000, "100.0% erledigt", 100}}},
    {"three records: the share is cut, not rounded", 3, {{1, " 33.3% erledigt", 33}, {2, " 66.6% erledigt", 66},
                                                          {3, "100.0% erledigt", 100}}},
    {"more read than counted", 4, {{4, "100.0% erledigt", 100}, {5, "100.0% erledigt", 100},
                                   {6, "100.0% erledigt", 100}}},
    {"counted empty, then a record", 0, {{1, "100.0% erledigt", 100}, {2, "100.0% erledigt", 100}}},
};
// clang-format on

class ProgressWindow : public ::testing::TestWithParam<Counting> {
protected:
    // The window is open before the body of each test starts, with no procedure thread and no
    // accept loop, so the tests change it by direct calls.
    ProgressWindow() : window(defs::LABELS39_PROGRESSWINDOW) { window.open(); }

    QString text(int equate) { return static_cast<QLabel*>(widget(equate))->text(); }
    QWidget* widget(int equate) { return window.impl().controls.at(equate).widget; }
    // Pixels in spite of the name, since a widget's width() is in pixels. A width from the table
    // has to go through pixels() before it is compared with this.
    int barUnits() { return widget(PROGRESS_THERMOMETER)->width(); }
    // The trough has no name: it is the control built just before the bar.
    QWidget* trough()
    {
        QWidget* bar = widget(PROGRESS_THERMOMETER);
        // Qt keeps children in the order they were added, so the entry before the bar is the box
        // made just before it. Raising or lowering one of these widgets would change that order
        // and make trough() return another control.
        const QObjectList& built = bar->parentWidget()->children();
        return qobject_cast<QWidget*>(built.at(built.indexOf(bar) - 1));
    }
    int pixels(int units) { return window.impl().units.across(units); }

    rt::Window window;
};

TEST_P(ProgressWindow, ShowsEachRecordsShareAndNeverGoesBack)
{
    const Counting& run = GetParam();
    reports::Progress progress(window, PROGRESS_THERMOMETER, PROGRESS_PCTTEXT, "% erledigt");
    progress.begin(run.total);
    // The start text is shown word for word, without the suffix handed to the constructor, and
    // leaves the bar at zero width.
    progress.showStart("0.0% completed");
    EXPECT_EQ(text(PROGRESS_PCTTEXT).toStdString(), "0.0% completed");
    EXPECT_EQ(barUnits(), 0);
    // A watcher hears of every read, past a full bar too, with the count.
    std::vector<std::pair<std::int32_t, std::int32_t>> heard;
    // The watcher is shared by the whole program and holds a reference to the local list. Only
    // EXPECT checks stand between here and its removal, because an ASSERT would return early and
    // leave it writing to a list that is gone.
    reports::watchRecordsRead([&heard](std::int32_t read, std::int32_t total) { heard.emplace_back(read, total); });
    int lastWidth = 0;
    int reads = 0;
    for (const Shown& shown : run.shown) {
        // Reads on to the next checkpoint and compares the width after every single read, so the
        // thousand-record run also proves the steps between its six checkpoints.
        while (reads < shown.afterReads) {
            progress.recordRead();
            ++reads;
            EXPECT_GE(barUnits(), lastWidth) << "after " << reads;
            lastWidth = barUnits();
        }
        SCOPED_TRACE("after " + std::to_string(reads));
        EXPECT_EQ(text(PROGRESS_PCTTEXT).toStdString(), shown.text);
        EXPECT_EQ(barUnits(), pixels(shown.width));
        // The count goes on past the total: after the sixth read of four it is 6, while text and
        // bar stay at 100.
        EXPECT_EQ(progress.recordsRead(), reads);
    }
    reports::watchRecordsRead({});
    // An ASSERT, because the loop below indexes the list by read number. The fifth read of four is
    // expected as the pair 5 and 4, so the total is passed on unchanged.
    ASSERT_EQ(heard.size(), static_cast<size_t>(reads));
    for (int read = 1; read <= reads; ++read)
        EXPECT_EQ(heard[read - 1], std::make_pair(read, run.total)) << "read " << read;
}

INSTANTIATE_TEST_SUITE_P(Runs, ProgressWindow, ::testing::ValuesIn(RUNS));

// Also built on the parameterized fixture, but as a plain test it has no parameter: GetParam()
// must not be called here or in the other TEST_F bodies. Comparing the geometry covers position
// and height as well as width, so a bar that is one pixel off fails.
TEST_F(ProgressWindow, AFullBarFillsTheTroughExactly)
{
    reports::Progress progress(window, PROGRESS_THERMOMETER, PROGRESS_PCTTEXT, "% erledigt");
    progress.begin(2);
    progress.recordRead();
    progress.recordRead();
    EXPECT_EQ(widget(PROGRESS_THERMOMETER)->geometry(), trough()->geometry());
}

TEST_F(ProgressWindow, AfterAHundredPercentNothingIsRedisplayed)
{
    reports::Progress progress(window, PROGRESS_THERMOMETER, PROGRESS_PCTTEXT, "% erledigt");
    progress.begin(2);
    progress.recordRead();
    progress.recordRead();
    // Two reads of two have reached 100 percent, so the count taken here includes the last
    // redisplay that is due. The third read must leave it as it is.
    const int redisplays = window.impl().redisplays;
    progress.recordRead();
    EXPECT_EQ(window.impl().redisplays, redisplays);
}

TEST_F(ProgressWindow, TheBarTellsAssistiveTechnologyItsValue)
{
    reports::Progress progress(window, PROGRESS_THERMOMETER, PROGRESS_PCTTEXT, "% erledigt");
    progress.begin(4);
    // The interface is fetched once, before the first read, and asked again after later ones, so
    // it has to report the bar's present value: 1 of 4 gives 25, 3 of 4 gives 75.
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(widget(PROGRESS_THERMOMETER));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
    ASSERT_NE(bar->valueInterface(), nullptr);
    EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), 100);
    progress.recordRead();
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 25);
    progress.recordRead();
    progress.recordRead();
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 75);
    EXPECT_EQ(bar->text(QAccessible::Value), "75%");
    // The other boxes are no progress bars.
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(trough());
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->role(), QAccessible::ProgressBar);
}

TEST_F(ProgressWindow, ARedisplayPaintsTheChangeAtOnce)
{
    // Qt sends no paint events to a hidden widget, so the count would stay at zero without this
    // wait.
    ASSERT_TRUE(testing_support::waitUntil([this] { return widget(PROGRESS_PCTTEXT)->isVisible(); }));
    // Counts the paints of the percentage text, without a turn of the event loop.
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            // False passes the event on, so the label still paints itself while being counted.
            return false;
        }
    } count;
    widget(PROGRESS_PCTTEXT)->installEventFilter(&count);
    // Once it has been painted, nothing is left for it to paint.
    widget(PROGRESS_PCTTEXT)->update();
    // update() only queues a paint, and the wait turns the event loop until it has arrived. From
    // here to the last check the loop must not turn again, or a paint could come from it and not
    // from display().
    ASSERT_TRUE(testing_support::waitUntil([&count] { return count.paints > 0; }));
    count.paints = 0;
    window.set(PROGRESS_PCTTEXT, rt::Property::Text, std::string(" 50.0% erledigt"));
    // Setting the property alone paints nothing yet; display() has to do it before it returns.
    EXPECT_EQ(count.paints, 0);
    window.display();
    EXPECT_GE(count.paints, 1);
    widget(PROGRESS_PCTTEXT)->removeEventFilter(&count);
}

} // namespace

namespace {

// What one progress window should look like. The four numbers are the keys under which its
// controls are found in the window's implementation.
struct Definition {
    const rt::WindowDefinition* window;
    const char* title;
    const char* cancel;
    int userString, thermometer, percentageText, cancelButton;
};

TEST(ProgressWindows, EveryRunHasItsOwnWithTheLabelsOrListOrder)
{
    namespace list = defs::REPORTBYNAME_PROGRESSWINDOW_EQUATES;
    const Definition definitions[] = {
        {&defs::LABELS39_PROGRESSWINDOW, "Processing", "Cancel", 1, 2, 3, 4},
        {&defs::LABEL412_PROGRESSWINDOW, "Processing", "Cancel", 1, 2, 3, 4},
        {&defs::LABELSLAND75_PROGRESSWINDOW, "Processing", "Cancel", 1, 2, 3, 4},
        {&defs::LABEL37B_PROGRESSWINDOW, "Processing", "Cancel", 1, 2, 3, 4},
        {&defs::LABEL38S_PROGRESSWINDOW, "Processing", "Cancel", 1, 2, 3, 4},
        {&defs::LABEL410C_PROGRESSWINDOW, "Processing", "Cancel", 1, 2, 3, 4},
        {&defs::REPORTBYNAME_PROGRESSWINDOW, "Verarbeitung", "Abbrechen", list::PROGRESS_USERSTRING,
         list::PROGRESS_THERMOMETER, list::PROGRESS_PCTTEXT, list::PROGRESS_CANCEL},
    };
    // A set drops duplicates, so two definitions with the same label would leave fewer than the
    // seven expected at the end.
    std::set<std::string> labels;
    for (const Definition& each : definitions) {
        SCOPED_TRACE(each.window->label);
        labels.insert(each.window->label);
        // The window is not opened: title, size, font and controls are all there once it is
        // constructed.
        rt::Window window(*each.window);
        rt::WindowImpl& impl = window.impl();
        EXPECT_EQ(impl.top->windowTitle().toStdString(), each.title);
        EXPECT_EQ(impl.top->size(), QSize(impl.units.across(142), impl.units.down(59)));
        EXPECT_EQ(impl.font.family(), "Arial");
        EXPECT_EQ(impl.font.pointSize(), 8);
        EXPECT_EQ(impl.font.weight(), QFont::Bold);
        EXPECT_EQ(impl.definition.timer, 1);
        ASSERT_EQ(impl.controls.size(), 4u); // the three unnamed boxes have no number
        EXPECT_EQ(impl.controls.at(each.userString).definition->equate, "?PROGRESS:USERSTRING");
        EXPECT_EQ(impl.controls.at(each.thermometer).definition->equate, "?PROGRESS:THERMOMETER");
        EXPECT_EQ(impl.controls.at(each.percentageText).definition->equate, "?PROGRESS:PCTTEXT");
        auto* button = qobject_cast<QPushButton*>(impl.controls.at(each.cancelButton).widget.data());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text().toStdString(), each.cancel);
        auto* percentage = qobject_cast<QLabel*>(impl.controls.at(each.percentageText).widget.data());
        ASSERT_NE(percentage, nullptr);
        EXPECT_EQ(percentage->alignment(), Qt::AlignCenter);
        // Position and size come from dialog units, across for horizontal and down for vertical
        // ones, because the two convert to pixels separately.
        EXPECT_EQ(percentage->geometry(), QRect(0, impl.units.down(30), impl.units.across(141), impl.units.down(10)));
    }
    EXPECT_EQ(labels.size(), 7u);
}

} // namespace
