/*
 * Runs the whole program for a test and works its import window through real widgets. SetUp starts
 * the program in the test's folder and waits until the frame is ready; a test then writes a file,
 * drops it and uses the lookup helpers, which search the open window anew on each call and give
 * nullptr when it is gone. Helpers that act or read first wait until the windows have settled, so
 * that they see the result of the step before. importPartly joins these steps to stop an import
 * between two transactions.
 */
#include "tests/importing/import_window_fixture.h"

#include "data/adr_file.h"
#include "runtime/threads/scheduler.h"
#include "shell/procedures.h"
#include "tests/support/gui.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QMenuBar>
#include <QTableView>
#include <QTest>

namespace importing_testing {

using testing_support::visibleWindow;
using testing_support::waitUntil;

// The folder has to exist before the program starts in it. The information window comes first and
// is closed, as a user would do.
void ImportWindowTest::SetUp()
{
    AddressFolder::SetUp();
    rt::scheduler::beginProgram(shell::programMain);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("INFO$WINDOW"); }));
    frame = qobject_cast<QMainWindow*>(visibleWindow("MAIN$APPFRAME"));
    ASSERT_NE(frame, nullptr);
    visibleWindow("INFO$WINDOW")->close();
    // An enabled menu bar is not enough: the bold font on the Help on Help item is taken as the
    // sign that the menus are finished too.
    ASSERT_TRUE(waitUntil([this] {
        auto* last = frame->findChild<QAction*>("?HELPONHELP");
        return frame->menuBar()->isEnabled() && last && last->font().bold();
    }));
}

// The program ends before the folder is cleared, so no procedure still works on the file. The use
// count is global and is set back to 0, so that a borrowing cut short cannot carry over into the
// next test.
void ImportWindowTest::TearDown()
{
    rt::scheduler::endProgram();
    data::ADRUSECOUNT = 0;
    AddressFolder::TearDown();
}

std::string ImportWindowTest::writeFile(const std::string& name, const std::string& bytes) const
{
    data_testing::writeBytes(folder() / name, bytes);
    return (folder() / name).string();
}

bool ImportWindowTest::drop(const std::string& path, QWidget* over)
{
    return testing_support::dragAndDrop(over ? over : frame->centralWidget(),
                                        *testing_support::localFiles({QString::fromStdString(path)}));
}

// A failed ASSERT leaves only this helper, not the test that called it; the same holds for pick,
// clickRow and click.
void ImportWindowTest::dropAndOpen(const std::string& path, QWidget* over)
{
    ASSERT_TRUE(drop(path, over));
    ASSERT_TRUE(waitUntil([this] { return importWindow() != nullptr; }));
    ASSERT_TRUE(settled());
}

// Looked up every time and not kept, since a test may close the window and open another.
QWidget* ImportWindowTest::importWindow() const
{
    return visibleWindow("IMPORTADDRESSES$IMPORTWINDOW");
}

QComboBox* ImportWindowTest::choice(const char* equate) const
{
    return importWindow() ? importWindow()->findChild<QComboBox*>(equate) : nullptr;
}

QCheckBox* ImportWindowTest::check(const char* equate) const
{
    return importWindow() ? importWindow()->findChild<QCheckBox*>(equate) : nullptr;
}

QPushButton* ImportWindowTest::button(const char* equate) const
{
    return importWindow() ? importWindow()->findChild<QPushButton*>(equate) : nullptr;
}

// Found as a plain widget and then cast, which gives nullptr for a widget of that name that is no
// list.
rt::ListControl* ImportWindowTest::list(const char* equate) const
{
    return importWindow() ? dynamic_cast<rt::ListControl*>(importWindow()->findChild<QWidget*>(equate)) : nullptr;
}

// An empty text means either no window or an empty line.
std::string ImportWindowTest::countLine() const
{
    auto* label = importWindow() ? importWindow()->findChild<QLabel*>("?COUNT") : nullptr;
    return label ? label->text().toStdString() : std::string();
}

std::vector<std::vector<std::string>> ImportWindowTest::rows(const char* equate)
{
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns nothing.
    EXPECT_TRUE(settled());
    std::vector<std::vector<std::string>> shown;
    rt::ListControl* control = list(equate);
    if (!control)
        return shown;
    // The model holds what the list has loaded. For a long preview that is one page, not the whole
    // file.
    const QAbstractItemModel* model = control->view()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells.push_back(model->index(row, column).data().toString().toStdString());
        shown.push_back(std::move(cells));
    }
    return shown;
}

void ImportWindowTest::pick(const char* equate, const std::string& text)
{
    ASSERT_TRUE(settled());
    QComboBox* box = choice(equate);
    ASSERT_NE(box, nullptr) << equate;
    // The whole text must match, so "UTF-8" does not find "UTF-8 with BOM"; -1 means that there is
    // no such choice.
    const int target = box->findText(QString::fromStdString(text));
    ASSERT_GE(target, 0) << text;
    box->setFocus();
    // One key moves the choice by one, and only one of the two loops runs: from index 3 to 1 it
    // sends Up twice. If the text is already shown, no key is sent.
    while (box->currentIndex() < target)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > target)
        QTest::keyClick(box, Qt::Key_Up);
    ASSERT_TRUE(settled());
}

void ImportWindowTest::clickRow(const char* equate, int row)
{
    ASSERT_TRUE(settled());
    QTableView* view = list(equate)->view();
    // Rows count from 1 here and from 0 in the model. The row must be in view, since the click
    // goes to its place in the viewport.
    const QRect cell = view->visualRect(view->model()->index(row - 1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    ASSERT_TRUE(settled());
}

// Does not wait afterwards, unlike pick and clickRow: a click may bring a message or close the
// window, and the caller waits for what it expects.
void ImportWindowTest::click(QAbstractButton* pressed)
{
    ASSERT_NE(pressed, nullptr);
    ASSERT_TRUE(settled());
    QTest::mouseClick(pressed, Qt::LeftButton);
}

QLabel* ImportWindowTest::importPartly(report_testing::TimerGate& gate, int addresses, int transactions)
{
    std::string csv = "Name;Ort\n";
    for (int n = 1; n <= addresses; ++n)
        csv += "Adresse " + std::to_string(n) + ";Ort\n";
    dropAndOpen(writeFile("viele.csv", csv));
    click(button("?OK"));
    QWidget* progress = nullptr;
    // The window found is kept in progress by the same condition that waits for it.
    EXPECT_TRUE(waitUntil([&] { return (progress = visibleWindow("IMPORTADDRESSES$PROGRESSWINDOW")) != nullptr; }));
    auto* done = progress ? progress->findChild<QLabel*>("?PROGRESS:PCTTEXT") : nullptr;
    if (!done)
        return nullptr;
    // Holds only if the gate was made before this call; otherwise transactions could already have
    // run.
    EXPECT_EQ(done->text().toStdString(), "0 of " + std::to_string(addresses));
    // Every transaction adds some: the count moves at each.
    for (int transaction = 0; transaction < transactions; ++transaction) {
        const QString before = done->text();
        gate.tick();
        EXPECT_TRUE(waitUntil([&] { return done->text() != before; })) << before.toStdString();
    }
    EXPECT_TRUE(settled());
    // A finished import would leave nothing to cancel or to fail, and the tests built on this
    // would prove nothing.
    EXPECT_LT(shownDone(done), addresses) << "done in fewer transactions";
    return done;
}

long ImportWindowTest::shownDone(const QLabel* done)
{
    // The conversion stops at the first character that is no digit, here the blank after the
    // count.
    return std::stol(done->text().toStdString()); // "400 of 1000"
}

bool ImportWindowTest::settled()
{
    return testing_support::windowsSettled();
}

} // namespace importing_testing
