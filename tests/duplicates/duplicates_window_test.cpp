// The duplicates window: the groups found with the fields that differ
// marked, Change through the update form and its check, Delete after
// message 32, and the progress of the search with its Cancel.

#include "data/adr_file.h"
#include "tests/data/other_workstation.h"
#include "tests/duplicates/duplicates_window_fixture.h"
#include "tests/reports/timer_gate.h"
#include "tests/support/gui.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using data_testing::address;
using duplicates_testing::DuplicatesWindowTest;
using duplicates_testing::stored;
using testing_support::answerMessageBox;
using testing_support::waitUntil;
namespace button = rt::button;

using Rows = std::vector<std::vector<std::string>>;

// The rows expected for twoGroups(): group number, name, addition line, street, postcode, town. A
// field carries "≠" in both rows of its group when the two addresses disagree on it, so an empty
// one shows the bare sign: "2. Stock" against nothing gives "≠ 2. Stock" and "≠". Where both are
// empty, as in group 1, the cell stays empty. The rows follow the groups, not the file: rows 1, 2
// and 3 (from 0) are stored at 2, 4 and 3, so a row number is no index into stored().
const Rows TWO_GROUPS = {
    {"1", "≠ Gerd Groß", "", "≠ Weißdornweg 3", "10115", "Berlin"},
    {"1", "≠ Gerd Gross", "", "≠ Weissdornweg 3", "10115", "Berlin"},
    {"2", "≠ Hans Mueller", "≠ 2. Stock", "≠ Hauptstraße 5", "80331", "München"},
    {"2", "≠ Müller, Hans", "≠", "≠ Hauptstr. 5", "80331", "München"},
};

TEST_F(DuplicatesWindowTest, ListsTheGroupsFoundWithTheFieldsThatDifferMarked)
{
    data_testing::makeAddressFile(twoGroups());
    openWindow();
    EXPECT_EQ(rows(), TWO_GROUPS);
    // The address without a partner counts only in the last number: 2 + 2 in the groups, 5
    // searched.
    EXPECT_EQ(summary(), "2 groups of probable duplicates with 4 addresses; 5 addresses searched.");
    EXPECT_EQ(data::ADRUSECOUNT, 1) << "the window keeps the file while it is open";
    click("?CLOSE");
    // The window can be gone before its procedure has finished, so the use count is read only once
    // everything has settled.
    ASSERT_TRUE(waitUntil([] { return window() == nullptr; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(data::ADRUSECOUNT, 0);
}

TEST_F(DuplicatesWindowTest, IsReadableAsATableWithHeadingsAndRowsAndButtonsByTheirText)
{
    data_testing::makeAddressFile(twoGroups());
    openWindow();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list()->view());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(table->text(QAccessible::Name), "Probable duplicates");
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    // The headings are not counted as a row: 4 rows are the 4 addresses, and cellAt(2, 1) below is
    // the name of the third one.
    EXPECT_EQ(cells->rowCount(), 4);
    const char* headings[] = {"Gruppe", "Name", "Zusatz", "Strasse", "PLZ", "Ort"};
    ASSERT_EQ(cells->columnCount(), 6);
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(cells->columnDescription(column), headings[column]);
    // The mark is part of the cell's text, so whoever reads the table through this interface
    // learns which fields differ as well.
    EXPECT_EQ(cells->cellAt(2, 1)->text(QAccessible::Name), "≠ Hans Mueller");
    for (const auto& [equate, text] : {std::pair{"?CHANGE", "Change"}, {"?DELETE", "Delete"}, {"?CLOSE", "Close"}}) {
        QAccessibleInterface* pushed = QAccessible::queryAccessibleInterface(button(equate));
        ASSERT_NE(pushed, nullptr);
        EXPECT_EQ(pushed->role(), QAccessible::Button);
        EXPECT_EQ(pushed->text(QAccessible::Name), text);
    }
}

TEST_F(DuplicatesWindowTest, SaysSoWhenThereAreNoneAndOffersNeitherChangeNorDelete)
{
    // Name, postcode and town agree; house number 1 against 3 alone has to keep the two apart.
    data_testing::makeAddressFile({address("Baum, Eva", "", "Lindenweg 1", "10115", "Berlin"),
                                   address("Baum, Eva", "", "Lindenweg 3", "10115", "Berlin")});
    openWindow();
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(summary(), "No probable duplicates among 2 addresses searched.");
    EXPECT_FALSE(button("?CHANGE")->isEnabled());
    EXPECT_FALSE(button("?DELETE")->isEnabled());
}

TEST_F(DuplicatesWindowTest, ChangeOpensTheFormOnTheChosenAddressAndSavesItWithTheCheck)
{
    data_testing::makeAddressFile(twoGroups());
    openWindow();
    chooseRow(3);
    click("?CHANGE");
    ASSERT_TRUE(waitUntil([] { return form() != nullptr; }));
    // The form can exist before its controls are filled, so the test waits for a text as well
    // before it reads or types anything. The other tests that open the form wait for a field in
    // the same way.
    ASSERT_TRUE(waitUntil([] { return form()->findChild<QLabel*>("?ACTIONMESSAGE")->text() == "Record will be Changed"; }));
    EXPECT_EQ(form()->findChild<QLineEdit*>("?ADR:NAME")->text(), "Müller, Hans");
    typeInForm("?ADR:ZUSATZ", "2. Stock");
    // What is typed is added to what the field holds: "Hauptstr. 5" becomes "Hauptstr. 5e", while
    // the empty addition line becomes just "2. Stock".
    typeInForm("?ADR:STRASSE", "e");
    pressInForm("?OK");
    ASSERT_TRUE(waitUntil([] { return form() == nullptr; }));
    EXPECT_EQ(stored()[3], address("Müller, Hans", "2. Stock", "Hauptstr. 5e", "80331", "München"));
    // The list shows the address as stored; the addition line agrees now.
    const Rows expected = {TWO_GROUPS[0], TWO_GROUPS[1],
                           {"2", "≠ Hans Mueller", "2. Stock", "≠ Hauptstraße 5", "80331", "München"},
                           {"2", "≠ Müller, Hans", "2. Stock", "≠ Hauptstr. 5e", "80331", "München"}};
    // The marks must be worked out again for the whole group: row 2 was not edited, yet it loses
    // the "≠" on its addition line too. The pair stays group 2 although the streets now say 5 and
    // 5e.
    EXPECT_EQ(rows(), expected);
}

TEST_F(DuplicatesWindowTest, ADoubleClickChangesTheAddressAsChangeDoes)
{
    data_testing::makeAddressFile(twoGroups());
    openWindow();
    QTableView* view = list()->view();
    // Second row, name column. visualRect() answers in the viewport's coordinates, so the clicks
    // go to the viewport and not to the view around it.
    const QRect second = view->visualRect(view->model()->index(1, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    ASSERT_TRUE(waitUntil([] { return form() != nullptr; }));
    ASSERT_TRUE(waitUntil([] { return form()->findChild<QLineEdit*>("?ADR:NAME")->text() == "Gerd Gross"; }));
    pressInForm("?CANCEL");
    ASSERT_TRUE(waitUntil([] { return form() == nullptr; }));
    EXPECT_EQ(stored(), twoGroups());
}

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool change; // else the delete question comes
};

class ListKeys : public DuplicatesWindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ListKeys, ActAsTheirButtonsOnTheChosenRow)
{
    data_testing::makeAddressFile(twoGroups());
    openWindow();
    // The window opens with its first row chosen, so one step down reaches Gerd Gross. A key that
    // acted on the first row regardless would bring up Gerd Groß and fail below.
    QTest::keyClick(list()->view(), Qt::Key_Down);
    ASSERT_TRUE(settled());
    QTest::keyClick(list()->view(), GetParam().key, GetParam().modifiers);
    if (GetParam().change) {
        ASSERT_TRUE(waitUntil([] { return form() != nullptr; }));
        ASSERT_TRUE(waitUntil([] { return form()->findChild<QLineEdit*>("?ADR:NAME")->text() == "Gerd Gross"; }));
        pressInForm("?CANCEL");
        ASSERT_TRUE(waitUntil([] { return form() == nullptr; }));
    } else {
        // Answered with Cancel so that both branches leave the file as it was and share the check
        // at the end.
        ASSERT_TRUE(answerMessageBox(button::CANCEL, "Der Unterlegte Record wurde zum Löschen ausgewählt."));
    }
    EXPECT_EQ(stored(), twoGroups());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ListKeys,
    ::testing::Values(KeyCase{"EnterPressesChange", Qt::Key_Return, Qt::NoModifier, true},
                      KeyCase{"CtrlEnter", Qt::Key_Return, Qt::ControlModifier, true},
                      KeyCase{"Delete", Qt::Key_Delete, Qt::NoModifier, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DuplicatesWindowTest, ShowsAPageOfManyGroupsAndFollowsTheChosenRowToTheEnd)
{
    std::vector<data::AdrRecord> records;
    // 40 pairs, 80 addresses. Numbers of two digits throughout sort the same as text and as
    // numbers, so Person 10 comes first and Person 49 last either way.
    for (int i = 10; i < 50; ++i) {
        records.push_back(address("Person " + std::to_string(i), "", "Hauptstr. " + std::to_string(i), "01067", "Dresden"));
        records.push_back(address("Person " + std::to_string(i), "", "Hauptstraße " + std::to_string(i), "01067", "Dresden"));
    }
    data_testing::makeAddressFile(records);
    openWindow();
    // rows() gives only what the list shows at the moment; fewer than 80 proves that the end has
    // to be scrolled to.
    const size_t shown = rows().size();
    ASSERT_LT(shown, 80u) << "a page at a time";
    EXPECT_EQ(rows().front()[1], "Person 10");
    QTest::keyClick(list()->view(), Qt::Key_End);
    ASSERT_TRUE(settled());
    // Person 49 is group 49 - 10 + 1 = 40. The names agree and stay unmarked; only the two
    // spellings of the street differ.
    EXPECT_EQ(rows().back(), (std::vector<std::string>{"40", "Person 49", "", "≠ Hauptstraße 49", "01067", "Dresden"}));
    // selectedRow() counts from 1 within the rows shown, unlike chooseRow(), which counts from 0:
    // the last row shown is the chosen one.
    EXPECT_EQ(list()->selectedRow(), static_cast<int>(rows().size()));
    click("?CHANGE");
    ASSERT_TRUE(waitUntil([] { return form() != nullptr; }));
    // Both addresses of the pair have the same name, so only the street tells that the form opened
    // the second one, not its neighbour.
    ASSERT_TRUE(waitUntil([] { return form()->findChild<QLineEdit*>("?ADR:STRASSE")->text() == "Hauptstraße 49"; }));
    pressInForm("?CANCEL");
    ASSERT_TRUE(waitUntil([] { return form() == nullptr; }));
}

struct DeleteCase {
    const char* name;
    int answer;
    bool deleted;
};

class DeleteAsked : public DuplicatesWindowTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteAsked, WithMessage32AndDeletesOnlyOnOk)
{
    data_testing::makeAddressFile(twoGroups());
    openWindow();
    chooseRow(1);
    click("?DELETE");
    ASSERT_TRUE(answerMessageBox(GetParam().answer,
                                 "Der Unterlegte Record wurde zum Löschen ausgewählt.  Mit OK die Löschung bestätigen."));
    if (!GetParam().deleted) {
        EXPECT_EQ(stored(), twoGroups());
        EXPECT_EQ(rows(), TWO_GROUPS);
        return;
    }
    std::vector<data::AdrRecord> left = twoGroups();
    // The chosen row 1 is Gerd Gross, who is third in the file.
    left.erase(left.begin() + 2);
    // The answer only sets the deletion going, so the test waits until the file shows it.
    ASSERT_TRUE(waitUntil([&left] { return stored() == left; }));
    // Gerd Groß is left alone: his group is gone, the other one is group 1 now.
    EXPECT_EQ(rows(), (Rows{{"1", "≠ Hans Mueller", "≠ 2. Stock", "≠ Hauptstraße 5", "80331", "München"},
                            {"1", "≠ Müller, Hans", "≠", "≠ Hauptstr. 5", "80331", "München"}}));
    // Gerd Groß no longer appears in the list but still counts as searched: 5 addresses less the
    // deleted one are 4.
    EXPECT_EQ(summary(), "1 group of probable duplicates with 2 addresses; 4 addresses searched.");
}

INSTANTIATE_TEST_SUITE_P(Answers, DeleteAsked,
                         ::testing::Values(DeleteCase{"Ok", button::OK, true},
                                           DeleteCase{"Cancel", button::CANCEL, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class ChangedElsewhere : public DuplicatesWindowTest,
                         public ::testing::WithParamInterface<data_testing::WorkstationKind> {};

TEST_P(ChangedElsewhere, WhileTheWindowIsOpenTheCheckCatchesIt)
{
    data_testing::makeAddressFile(twoGroups());
    openWindow();
    chooseRow(2);
    click("?CHANGE");
    ASSERT_TRUE(waitUntil([] { return form() != nullptr; }));
    ASSERT_TRUE(waitUntil([] { return form()->findChild<QLineEdit*>("?ADR:NAME")->text() == "Hans Mueller"; }));
    typeInForm("?ADR:ORT", " 2");
    // This has to come after the form has filled its fields and before OK: the form then holds the
    // address as it was, and its check on saving finds another one in the file.
    GetParam().make()->change("Hans Mueller", "ZUSATZ", "3. Stock");
    pressInForm("?OK");
    ASSERT_TRUE(answerMessageBox(button::OK, "Möglicher Grund: Record Changed by Another Station."));
    ASSERT_TRUE(answerMessageBox(button::NO, "Ein Fehler beim Ändern des Records ist aufgetreten. Nochmals probieren?"));
    // Without a retry the typed " 2" is still unsaved, hence the third question. In the test of
    // the deleted address nothing is typed, and there the form closes right after this one.
    ASSERT_TRUE(answerMessageBox(button::NO, "Wollen Sie die Änderungen speichern?"));
    ASSERT_TRUE(waitUntil([] { return form() == nullptr; }));
    // Hans Mueller is fifth in the file. The town without the typed " 2" shows that nothing of
    // this form was written.
    EXPECT_EQ(stored()[4], address("Hans Mueller", "3. Stock", "Hauptstraße 5", "80331", "München"))
        << "the other workstation's change stands";
}

INSTANTIATE_TEST_SUITE_P(Workstations, ChangedElsewhere, ::testing::ValuesIn(data_testing::workstationKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DuplicatesWindowTest, AnAddressDeletedElsewhereIsShownAsListedAndTheCheckFindsItGone)
{
    data_testing::makeAddressFile(twoGroups());
    openWindow();
    // Removed while the list is already on show: the row stays, and the form is expected to open
    // with the street as listed.
    data_testing::otherConnection()->remove("Müller, Hans");
    chooseRow(3);
    click("?CHANGE");
    ASSERT_TRUE(waitUntil([] { return form() != nullptr; }));
    ASSERT_TRUE(waitUntil([] { return form()->findChild<QLineEdit*>("?ADR:STRASSE")->text() == "Hauptstr. 5"; }));
    pressInForm("?OK");
    ASSERT_TRUE(answerMessageBox(button::OK, "Dieser Record wurde inzwischen verändert."));
    ASSERT_TRUE(answerMessageBox(button::NO, "Nochmals probieren?"));
    ASSERT_TRUE(waitUntil([] { return form() == nullptr; }));
    EXPECT_EQ(stored().size(), 4u);
    // Nor can it be deleted: message 17 tells so, and no other address goes.
    click("?DELETE");
    ASSERT_TRUE(answerMessageBox(button::OK, "Der Unterlegte Record wurde zum Löschen ausgewählt."));
    ASSERT_TRUE(answerMessageBox(button::OK, "beim Löschen des Records aus der Datei Adressen."));
    ASSERT_TRUE(answerMessageBox(button::NO, "Nochmals probieren?"));
    ASSERT_TRUE(settled());
    // Still the 4 that the other workstation left: the row chosen before the form opened is the
    // one Delete tried, and its failure took no neighbour instead.
    EXPECT_EQ(stored().size(), 4u);
}

TEST_F(DuplicatesWindowTest, TheSearchShowsHowFarItHasGotAndCancelEndsIt)
{
    makeLargeFile(12000);
    // Set up before the search starts, so that the search moves on only by tick(). Left to its own
    // timer, it could be through before Cancel is clicked.
    report_testing::TimerGate gate("FINDDUPLICATES$PROGRESSWINDOW");
    startSearch();
    ASSERT_TRUE(waitUntil([] { return progressWindow() != nullptr; }));
    gate.tick();
    // One step: 2,500 of 12,000 addresses read.
    ASSERT_TRUE(waitUntil([] { return progressWindow()->findChild<QLabel*>("?PROGRESS:PCTTEXT")->text() == "20% searched"; }));
    QTest::mouseClick(progressWindow()->findChild<QPushButton*>("?PROGRESS:CANCEL"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return progressWindow() == nullptr; }));
    ASSERT_TRUE(settled());
    // A cancelled search must not go on to show the groups found so far.
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(data::ADRUSECOUNT, 0) << "the file is given back";
}

TEST_F(DuplicatesWindowTest, TheSearchRunsThroughALargeFileToItsEnd)
{
    // No gate here, so the search runs on its own timer. 12,000 is no multiple of the 2,500 read
    // in a step, so the last step is a short one, and the total in the summary shows whether it
    // was counted rightly.
    makeLargeFile(12000);
    openWindow();
    EXPECT_EQ(summary(), "No probable duplicates among 12000 addresses searched.");
}

} // namespace
