/*
 * Runs the real frame and the real search on threads of their own and works their windows by mouse
 * and keyboard. SetUp returns once the frame is visible; a test then writes its address file,
 * starts the search and uses the helpers. Windows and controls are looked up by object name at
 * each call, so a closed window gives null instead of a stale pointer. What the list and the
 * summary show is read after the windows have settled, while stored addresses are read from the
 * file over a separate connection.
 */
#include "tests/duplicates/duplicates_window_fixture.h"

#include "data/adr_file.h"
#include "duplicates/findduplicates.h"
#include "runtime/files/keyed_file.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/threads.h"
#include "tests/data/second_connection.h"
#include "tests/support/frame_thread.h"
#include "tests/support/gui.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace duplicates_testing {

using data_testing::address;
using testing_support::visibleWindow;
using testing_support::waitUntil;

void DuplicatesWindowTest::SetUp()
{
    AddressFolder::SetUp();
    rt::start(testing_support::frameThread, 25000);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("TEST$FRAME") != nullptr; }));
}

void DuplicatesWindowTest::TearDown()
{
    // The threads end first, so none of them can change the count or use the files while these are
    // reset.
    rt::scheduler::endProgram();
    data::ADRUSECOUNT = 0;
    AddressFolder::TearDown();
}

std::vector<data::AdrRecord> DuplicatesWindowTest::twoGroups()
{
    // Tests rely on these places, which are not those in the list: "Hans Mueller" is stored at 4
    // but listed in row 2, above "Müller, Hans", stored at 3.
    return {
        address("Baum, Eva", "", "Lindenweg 1", "10115", "Berlin"),
        address("Gerd Groß", "", "Weißdornweg 3", "10115", "Berlin"),
        address("Gerd Gross", "", "Weissdornweg 3", "10115", "Berlin"),
        address("Müller, Hans", "", "Hauptstr. 5", "80331", "München"),
        address("Hans Mueller", "2. Stock", "Hauptstraße 5", "80331", "München"),
    };
}

void DuplicatesWindowTest::makeLargeFile(int addresses)
{
    rt::createFile(data::ADR);
    // Opened directly and not borrowed, so ADRUSECOUNT stays 0 for the search that follows.
    rt::openFile(data::ADR, rt::access::SHARED_READ_WRITE);
    ASSERT_EQ(rt::errorCode(), 0) << rt::errorText();
    rt::beginTransaction(data::ADR);
    for (int i = 0; i < addresses; ++i) {
        *data::ADR = address("Person " + std::to_string(i), "", "Weg " + std::to_string(i), "12345", "Ort");
        rt::addRecord(data::ADR);
        ASSERT_EQ(rt::errorCode(), 0) << rt::errorText();
    }
    // Committed and closed before the caller starts the search, which opens the file for itself.
    rt::commitTransaction(data::ADR);
    rt::closeFile(data::ADR);
}

void DuplicatesWindowTest::startSearch()
{
    rt::start(duplicates::FINDDUPLICATES, 25000);
}

void DuplicatesWindowTest::openWindow()
{
    startSearch();
    ASSERT_TRUE(waitUntil([] { return window() != nullptr; }));
    // The window can be visible before its first events are handled, so being visible is not
    // enough.
    ASSERT_TRUE(settled());
}

QWidget* DuplicatesWindowTest::window()
{
    return visibleWindow("FINDDUPLICATES$DUPLICATESWINDOW");
}

QWidget* DuplicatesWindowTest::progressWindow()
{
    return visibleWindow("FINDDUPLICATES$PROGRESSWINDOW");
}

QWidget* DuplicatesWindowTest::form()
{
    return visibleWindow("UPDATEPROC$FORMWINDOW");
}

rt::ListControl* DuplicatesWindowTest::list() const
{
    return window() ? dynamic_cast<rt::ListControl*>(window()->findChild<QWidget*>("?LIST")) : nullptr;
}

QPushButton* DuplicatesWindowTest::button(const char* equate) const
{
    return window() ? window()->findChild<QPushButton*>(equate) : nullptr;
}

std::vector<std::vector<std::string>> DuplicatesWindowTest::rows()
{
    EXPECT_TRUE(settled());
    std::vector<std::vector<std::string>> shown;
    const QAbstractItemModel* model = list()->view()->model();
    // The model holds the rows loaded at the moment, which for a long list is a page and not the
    // whole.
    for (int row = 0; row < model->rowCount(); ++row) {
        shown.emplace_back();
        for (int column = 0; column < model->columnCount(); ++column)
            shown.back().push_back(model->index(row, column).data().toString().toStdString());
    }
    return shown;
}

std::string DuplicatesWindowTest::summary()
{
    EXPECT_TRUE(settled());
    return window()->findChild<QLabel*>("?SUMMARY")->text().toStdString();
}

void DuplicatesWindowTest::chooseRow(int row)
{
    QTableView* view = list()->view();
    // The rectangle of the name cell is in viewport coordinates, so the click goes to the
    // viewport.
    const QRect cell = view->visualRect(view->model()->index(row, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    ASSERT_TRUE(settled());
}

void DuplicatesWindowTest::click(const char* equate)
{
    QPushButton* pushed = button(equate);
    ASSERT_NE(pushed, nullptr) << equate;
    // Does not wait: the click may open a form or a message box or close the window, and the
    // caller knows which to wait for.
    QTest::mouseClick(pushed, Qt::LeftButton);
}

void DuplicatesWindowTest::typeInForm(const char* equate, const QString& text)
{
    QLineEdit* entry = form()->findChild<QLineEdit*>(equate);
    ASSERT_NE(entry, nullptr) << equate;
    entry->setFocus();
    // Puts the cursor behind the present text without selecting it, so typing "e" into "Hauptstr.
    // 5" gives "Hauptstr. 5e".
    entry->end(false);
    QTest::keyClicks(entry, text);
}

void DuplicatesWindowTest::pressInForm(const char* equate)
{
    QTest::mouseClick(form()->findChild<QPushButton*>(equate), Qt::LeftButton);
}

bool DuplicatesWindowTest::settled()
{
    return testing_support::windowsSettled();
}

std::vector<data::AdrRecord> stored()
{
    // A new connection for each call reads what is in the file, not what the program holds in its
    // record.
    return data_testing::SecondConnection().addresses();
}

} // namespace duplicates_testing
