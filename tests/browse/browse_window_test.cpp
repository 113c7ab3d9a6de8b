// The browse window: its keys and double click act as its buttons, two
// browses keep their own pages, the address file stays open while one of
// them is, and addresses are added, changed and deleted from the list.

#include "data/adr.h"
#include "data/adr_file.h"
#include "runtime/files/keyed_file.h"
#include "tests/browse/browse_fixture.h"
#include "tests/data/second_connection.h"
#include "tests/support/frame_thread.h"
#include "tests/support/gui.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using browse_testing::BrowseTest;
using data_testing::address;
using testing_support::answerMessageBox;
using testing_support::messageBoxes;
using testing_support::visibleWindow;
using testing_support::waitUntil;
namespace button = rt::button;

// Looks the window up afresh on each call, so the tests can wait for the form to open (not null)
// and to close (null again) without holding a pointer to a window that has gone.
QWidget* form()
{
    return visibleWindow("UPDATEPROC$FORMWINDOW");
}

// Needs an open form, as the result of form() is used without a check; callers wait for form() to
// be non-null first.
QString formAction()
{
    return form()->findChild<QLabel*>("?ACTIONMESSAGE")->text();
}

QLineEdit* formEntry(const char* equate)
{
    return form()->findChild<QLineEdit*>(equate);
}

// Returns only once the form has gone, so a caller can look at the browse straight away. The
// assertion requires a void function, and when it fails it ends this helper, not the test that
// called it.
void cancelForm()
{
    QTest::mouseClick(form()->findChild<QPushButton*>("?CANCEL"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return form() == nullptr; }));
}

// One key press on the list and what must come of it. The name becomes the suffix of the test's
// name, so it has to be unique and made of letters and digits.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* formAction; // nullptr: the delete question comes instead
};

class ListKeys : public BrowseTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ListKeys, ActAsTheirButtons)
{
    data_testing::makeAddressFile(numbered(5));
    openBrowse();
    // Moves the selection to row 2, so that a Change which took the first record instead of the
    // selected one would show the wrong name below.
    key(Qt::Key_Down);
    QTest::keyClick(list()->view(), GetParam().key, GetParam().modifiers);
    if (!GetParam().formAction) {
        ASSERT_TRUE(answerMessageBox(button::CANCEL, "Der Unterlegte Record wurde zum Löschen ausgewählt."));
    } else {
        ASSERT_TRUE(waitUntil([] { return form() != nullptr; }));
        // The line shows once the form has handled its opening.
        EXPECT_TRUE(waitUntil([] { return formAction() == GetParam().formAction; })) << formAction().toStdString();
        // Change starts from the selected row's record.
        if (std::string(GetParam().formAction) == "Record will be Changed") {
            EXPECT_EQ(formEntry("?ADR:NAME")->text().toStdString(), numberedName(2));
        }
        cancelForm();
    }
    // Each case backs out, by Cancel on the form or on the question, so the stored addresses must
    // be the five the test began with.
    EXPECT_EQ(data_testing::SecondConnection().addresses(), numbered(5));
}

// Enter alone and Ctrl+Enter are expected to lead to the same form action.
INSTANTIATE_TEST_SUITE_P(
    Keys, ListKeys,
    ::testing::Values(KeyCase{"Insert", Qt::Key_Insert, Qt::NoModifier, "Record will be Added"},
                      KeyCase{"Delete", Qt::Key_Delete, Qt::NoModifier, nullptr},
                      KeyCase{"CtrlEnter", Qt::Key_Return, Qt::ControlModifier, "Record will be Changed"},
                      KeyCase{"EnterPressesChange", Qt::Key_Return, Qt::NoModifier, "Record will be Changed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowseTest, ADoubleClickOnARowChangesIt)
{
    data_testing::makeAddressFile(numbered(5));
    openBrowse();
    QTableView* view = list()->view();
    // The model counts rows from 0, so index 2 is the third row. The rectangle is in viewport
    // coordinates, which is why the mouse events go to the viewport and not to the view.
    const QRect third = view->visualRect(view->model()->index(2, 0));
    // As the platform delivers it: the first click is handled (the row is
    // selected and the page shown again) before the second press comes,
    // and the second press comes as the double click alone.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    ASSERT_TRUE(settled());
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(third.center()),
                       view->viewport()->mapToGlobal(QPointF(third.center())), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event may live on the stack.
    QApplication::sendEvent(view->viewport(), &second);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    ASSERT_TRUE(waitUntil([] { return form() != nullptr; }));
    // Row 1 is selected when the browse opens; the third name shows that the form took the row
    // under the mouse.
    EXPECT_EQ(formEntry("?ADR:NAME")->text().toStdString(), numberedName(3));
    cancelForm();
}

// The frame closed while a browse asks whether to delete: the frame waits
// for the answer, then goes on closing, whichever the answer was.
class CloseDuringDeleteQuestion : public BrowseTest, public ::testing::WithParamInterface<int> {};

TEST_P(CloseDuringDeleteQuestion, TheFrameClosesOnceTheQuestionIsAnswered)
{
    data_testing::makeAddressFile(numbered(3));
    openBrowse();
    // Row 1 is still selected, so the question is about the first address. That is the one missing
    // from the expected records when the answer is OK.
    QTest::keyClick(list()->view(), Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([] { return !messageBoxes().empty(); }));
    visibleWindow("TEST$FRAME")->close();
    // The close has to be worked through before the next check; otherwise the frame could seem to
    // wait merely because it had not yet got that far.
    ASSERT_TRUE(testing_support::windowsSettled());
    ASSERT_FALSE(testing_support::frameEnded()) << "the frame did not wait for the answer";
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_TRUE(messageBoxes().front()->isVisible());
    ASSERT_TRUE(answerMessageBox(GetParam(), "Der Unterlegte Record wurde zum Löschen ausgewählt."));
    EXPECT_TRUE(waitUntil([] { return testing_support::frameEnded(); })) << "the frame stayed after the answer";
    // OK leaves the second and third address, Cancel leaves all three. The close-down must not
    // change what the answer does.
    const auto left = GetParam() == button::OK ? std::vector<data::AdrRecord>{numbered(3)[1], numbered(3)[2]}
                                               : numbered(3);
    EXPECT_EQ(data_testing::SecondConnection().addresses(), left);
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseDuringDeleteQuestion, ::testing::Values(button::OK, button::CANCEL),
                         [](const auto& info) { return info.param == button::OK ? "Ok" : "Cancel"; });

TEST_F(BrowseTest, TheListIsReadableAsATableWithHeadingsRowsAndAScrollBar)
{
    data_testing::makeAddressFile(numbered(5));
    openBrowse();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list()->view());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(table->text(QAccessible::Name), "Browsing Records");
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->columnCount(), 4);
    EXPECT_EQ(cells->rowCount(), 5);
    EXPECT_EQ(cells->columnDescription(0), "Name");
    EXPECT_EQ(cells->columnDescription(3), "Ort");
    EXPECT_EQ(cells->cellAt(1, 0)->text(QAccessible::Name).toStdString(), numberedName(2));
    // Accessibility counts rows from 0, while the fixture's selected() counts from 1: both mean
    // the first row here.
    EXPECT_EQ(cells->selectedRows(), QList<int>{0});
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(list()->scrollBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ScrollBar);
    ASSERT_NE(bar->valueInterface(), nullptr);
    // A file shorter than a page opens with the thumb at 0. One that filled the page exactly would
    // open at 50, as the paging tests show.
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 0);
}

TEST_F(BrowseTest, TwoBrowsesKeepTheirOwnPagesAndTheOneThatGainsTheFocusShowsTheFirstPage)
{
    // Sixty addresses have to fill three pages for two page downs to move by full pages, which
    // holds up to 20 rows a page. With 10 rows the second browse then begins at number 21.
    data_testing::makeAddressFile(numbered(60));
    openBrowse();
    openBrowse();
    ASSERT_EQ(openBrowses(), 2);
    key(Qt::Key_PageDown, Qt::NoModifier, 1);
    key(Qt::Key_PageDown, Qt::NoModifier, 1);
    const int page = pageSize(1);
    EXPECT_EQ(names(1).front(), numberedName(2 * page + 1));
    EXPECT_EQ(names(0).front(), numberedName(1)) << "the other browse keeps its page";

    // The casts are unchecked: they rely on the frame placing each browse window directly inside
    // an MDI subwindow.
    auto* first = static_cast<QMdiSubWindow*>(browseWindow(0)->parentWidget());
    auto* second = static_cast<QMdiSubWindow*>(browseWindow(1)->parentWidget());
    QMdiArea* area = first->mdiArea();
    // Activating the first browse makes it start again, which changes nothing as it is still on
    // its first page. The page down after it therefore leads to page + 1.
    area->setActiveSubWindow(first);
    key(Qt::Key_PageDown, Qt::NoModifier, 0);
    EXPECT_EQ(names(0).front(), numberedName(page + 1));
    EXPECT_EQ(names(1).front(), numberedName(2 * page + 1)) << "a browse keeps its page while the other is used";

    area->setActiveSubWindow(second);
    EXPECT_EQ(names(1).front(), numberedName(1)) << "the browse that gained the focus starts again";
    EXPECT_EQ(names(0).front(), numberedName(page + 1));
    area->setActiveSubWindow(first);
    EXPECT_EQ(names(0).front(), numberedName(1));
}

TEST_F(BrowseTest, BackFromTheFormTheBrowseGainsTheFocusAndStartsAgain)
{
    data_testing::makeAddressFile(numbered(40));
    openBrowse();
    key(Qt::Key_PageDown);
    // Makes sure the browse really left its first page; otherwise the check after the form would
    // pass without any restart.
    ASSERT_NE(names().front(), numberedName(1));
    click("?CHANGE");
    ASSERT_TRUE(waitUntil([] { return form() != nullptr; }));
    cancelForm();
    // Cancelling is enough to restart the browse: neither the page nor the selected row from
    // before the form comes back.
    EXPECT_EQ(names().front(), numberedName(1));
    EXPECT_EQ(selected(), 1);
}

TEST_F(BrowseTest, TheFileStaysOpenUntilTheLastBrowseCloses)
{
    data_testing::makeAddressFile(numbered(3));
    openBrowse();
    openBrowse();
    // The count is shared by the browses: it goes from 2 to 1 to 0 as they close, and the file is
    // closed only at 0.
    EXPECT_EQ(data::ADRUSECOUNT, 2);
    click("?CLOSE", 0);
    ASSERT_TRUE(waitUntil([this] { return openBrowses() == 1; }));
    EXPECT_EQ(data::ADRUSECOUNT, 1);
    // Opening the file again serves as a probe: it is refused while the remaining browse holds the
    // file open, and succeeds after the last one has closed.
    rt::openFile(data::ADR, rt::access::SHARED_READ_WRITE);
    EXPECT_EQ(rt::errorCode(), rt::error::ALREADY_OPEN) << "still open for the other browse";

    // Index 0 now means the browse opened second, the only one left.
    click("?CLOSE", 0);
    ASSERT_TRUE(waitUntil([this] { return openBrowses() == 0; }));
    EXPECT_EQ(data::ADRUSECOUNT, 0);
    rt::openFile(data::ADR, rt::access::SHARED_READ_WRITE);
    EXPECT_EQ(rt::errorCode(), rt::error::NONE) << "closed by the last one";
}

TEST_F(BrowseTest, ABrowseWaitingOnAQuestionBlocksOnlyItselfAndTheFrameCanStillClose)
{
    data_testing::makeAddressFile(numbered(40));
    openBrowse();
    openBrowse();
    click("?DELETE", 0);
    ASSERT_TRUE(waitUntil([] { return !messageBoxes().empty(); }));
    EXPECT_FALSE(list(0)->isEnabled()) << "the waiting browse takes no input";
    // The other browse and the frame's menu go on.
    QTest::keyClick(list(1)->view(), Qt::Key_PageDown);
    // Reads the model directly, since names() first waits for events to be handled while browse 0
    // is held by its question. The row count is tested first because an empty list would give an
    // empty text, which also differs from the first name and would end the wait too early.
    EXPECT_TRUE(waitUntil([this] {
        const QAbstractItemModel* model = list(1)->view()->model();
        return model->rowCount() > 0 && model->index(0, 0).data().toString().toStdString() != numberedName(1);
    }));
    QWidget* frame = visibleWindow("TEST$FRAME");
    EXPECT_TRUE(static_cast<QMainWindow*>(frame)->menuBar()->isEnabled());

    // The count of browses falls in two steps: from 2 to 1 while the question is still open, and
    // to 0 only after it is answered.
    frame->close();
    ASSERT_TRUE(waitUntil([this] { return openBrowses() == 1; })) << "the browse that is free closes at once";
    ASSERT_TRUE(answerMessageBox(button::CANCEL, "Der Unterlegte Record wurde zum Löschen ausgewählt."));
    ASSERT_TRUE(waitUntil([this] { return openBrowses() == 0; })) << "the close-down reached the waiting browse";
    ASSERT_TRUE(waitUntil([] { return visibleWindow("TEST$FRAME") == nullptr; }));
    EXPECT_EQ(data_testing::SecondConnection().addresses(), numbered(40));
}

// --- editing from the list ---

TEST_F(BrowseTest, AnInsertedAddressIsStoredAndTheListShowsIt)
{
    data_testing::makeAddressFile({});
    openBrowse();
    click("?INSERT");
    ASSERT_TRUE(waitUntil([] { return form() != nullptr; }));
    QTest::keyClicks(formEntry("?ADR:NAME"), "Neu, Nina");
    QTest::mouseClick(form()->findChild<QPushButton*>("?OK"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return form() == nullptr; }));
    EXPECT_EQ(names(), std::vector<std::string>{"Neu, Nina"});
    // On the empty file the list, Change and Delete were disabled; the first stored address must
    // select row 1 and enable them again.
    EXPECT_EQ(selected(), 1);
    EXPECT_TRUE(list()->isEnabled());
    EXPECT_TRUE(button("?CHANGE")->isEnabled());
    EXPECT_TRUE(button("?DELETE")->isEnabled());
    // Whole records are compared, so the fields the user left alone count as well as the name.
    EXPECT_EQ(data_testing::SecondConnection().addresses(), std::vector<data::AdrRecord>{address("Neu, Nina")});
}

TEST_F(BrowseTest, AChangedNameMovesTheAddressInTheFile)
{
    data_testing::makeAddressFile(numbered(40));
    openBrowse();
    key(Qt::Key_PageDown);
    key(Qt::Key_Down);
    // The page down keeps row 1 selected and the key down moves to row 2, at index 1. With 10 rows
    // a page this is number 12.
    const std::string changed = names()[1];
    click("?CHANGE");
    ASSERT_TRUE(waitUntil([] { return form() != nullptr; }));
    // Selects the old name so that typing replaces it and does not add to it.
    formEntry("?ADR:NAME")->selectAll();
    QTest::keyClicks(formEntry("?ADR:NAME"), "Aaron");
    QTest::mouseClick(form()->findChild<QPushButton*>("?OK"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return form() == nullptr; }));
    // Back in the browse, which starts again at the first page.
    EXPECT_EQ(names().front(), "Aaron");
    const auto stored = data_testing::SecondConnection().addresses();
    // No record may keep the old name: the change has to replace the address, not store a second
    // one beside it.
    EXPECT_EQ(std::count_if(stored.begin(), stored.end(), [&](const data::AdrRecord& r) { return r.NAME == changed; }), 0);
}

TEST_F(BrowseTest, DeletingOnALaterPageRemovesThatAddress)
{
    data_testing::makeAddressFile(numbered(40));
    openBrowse();
    key(Qt::Key_PageDown);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    const std::string deleted = names()[2];
    click("?DELETE");
    ASSERT_TRUE(answerMessageBox(button::OK, "Der Unterlegte Record wurde zum Löschen ausgewählt."));
    // The answer only ends the question; the browse still has to delete the record and rebuild its
    // page before file and list are compared.
    ASSERT_TRUE(settled());
    auto expected = numbered(40);
    // Row 3 of the second page is number page + 3, at index page + 2 counted from 0. With 10 rows
    // a page, index 12 is "Adr 013". The file must hold two full pages, or the page down would
    // stop short of page + 1.
    expected.erase(expected.begin() + pageSize() + 2);
    EXPECT_EQ(data_testing::SecondConnection().addresses(), expected);
    const auto shown = names();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), deleted), 0);
}

TEST_F(BrowseTest, DeletingTheOnlyAddressDisablesTheListAgain)
{
    data_testing::makeAddressFile({address("Allein, Anton")});
    openBrowse();
    click("?DELETE");
    ASSERT_TRUE(answerMessageBox(button::OK, "Der Unterlegte Record wurde zum Löschen ausgewählt."));
    ASSERT_TRUE(settled());
    // With its last record gone the browse must look as it does when opened on an empty file.
    EXPECT_TRUE(names().empty());
    EXPECT_FALSE(list()->isEnabled());
    EXPECT_FALSE(button("?CHANGE")->isEnabled());
    EXPECT_FALSE(button("?DELETE")->isEnabled());
}

} // namespace
