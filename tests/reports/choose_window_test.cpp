// "Choose &Addresses..." at the end of the Report menu: the window counts
// what is typed at once, OK keeps the choice for the following runs, in
// the user's settings and in the frame's status bar, a choice that holds
// nothing is refused, and All addresses sets it back. Only complete
// addresses leaves out those without a name, a street or a city.

#include "choice/current_choice.h"
#include "runtime/startup/user_settings.h"
#include "runtime/windows/events.h"
#include "runtime/windows/status_section.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/gui.h"

#include <QAbstractItemView>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using data_testing::address;
using report_testing::FrameTest;
using testing_support::answerMessageBox;
using testing_support::visibleWindow;
using testing_support::waitUntil;

// Drives the address choice window through the running frame. A test prepares the address file and
// kept settings first, since the frame takes the choice in force from them as it starts; then it
// opens the window from its menu item, works the entries by their equates and waits for the count
// line, which follows the typing with a delay. OK carries a choice on to the status bar, the user
// settings and the next labels run. The choice in force lives outside the fixture, and the derived
// fixtures change only the address file.
class ChooseWindow : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // Two records share the city München and the postal codes from 80000 to 81999, so a choice
        // by either gives 2 of 4.
        data_testing::makeAddressFile({
            address("Meier, Anna", "", "Lindenweg 1", "80331", "München"),
            address("Albers, Jan", "", "Hafenstr. 2", "20095", "Hamburg"),
            address("Zeller, Otto", "", "Am Bach 3", "81999", "München"),
            address("Müller, Hans", "", "Hauptstr. 4", "01067", "Dresden"),
        });
    }
    void TearDown() override
    {
        // The frame ends first, then the choice is emptied; otherwise the next test in the same
        // process would begin with this one's choice.
        FrameTest::TearDown();
        choice::choose({});
    }

    // Looked up anew at each call and null while no such window is visible, which is how the tests
    // see it close. The helpers below use the result unchecked, so they need the window open.
    static QWidget* window() { return visibleWindow("CHOOSEADDRESSES$CHOICEWINDOW"); }
    void open()
    {
        choose("?CHOOSEITEM");
        ASSERT_TRUE(waitUntil([] { return window() != nullptr; }));
        // Waiting until the windows have settled lets a test read the count line straight after
        // open().
        ASSERT_TRUE(testing_support::windowsSettled());
    }
    static QLineEdit* entryOf(const char* equate) { return window()->findChild<QLineEdit*>(equate); }
    // Selecting everything first makes the first key replace the old text instead of adding to it.
    static void type(const char* equate, const QString& text)
    {
        QLineEdit* entry = entryOf(equate);
        entry->setFocus();
        entry->selectAll();
        QTest::keyClicks(entry, text);
    }
    static void press(const char* equate) { QTest::mouseClick(window()->findChild<QPushButton*>(equate), Qt::LeftButton); }
    static std::string countLine() { return window()->findChild<QLabel*>("?COUNT")->text().toStdString(); }
    // Gives the section's whole text, even where the status bar has room for only part of it.
    std::string statusText() const
    {
        return frame->statusBar()->findChild<QLabel*>("StatusSection2")->text().toStdString();
    }
    // Knows a name by its comma and blank, which no other field of the test addresses contains. A
    // name without them, such as Newsletter, is not listed, so names a test expects here need the
    // form "Meier, Anna". The order is that of the printed pages.
    std::vector<std::string> printedFirstLines() const
    {
        std::vector<std::string> names;
        for (const rt::Page& page : pages)
            for (const rt::PageItem& item : page.items)
                if (item.text.find(", ") != std::string::npos)
                    names.push_back(item.text);
        return names;
    }
};

TEST_F(ChooseWindow, SitsAtTheEndOfTheReportMenu)
{
    startFrame();
    QMenu* report = entry("?REPORTMENU")->menu();
    // back() on an empty list is undefined, so the test stops here if the menu has no items.
    ASSERT_FALSE(report->actions().isEmpty());
    EXPECT_EQ(report->actions().back(), entry("?CHOOSEITEM"));
    EXPECT_EQ(entry("?CHOOSEITEM")->text(), "Choose &Addresses...");
}

TEST_F(ChooseWindow, CountsWhatIsTypedAndOkKeepsItForTheFollowingRuns)
{
    startFrame();
    open();
    EXPECT_EQ(countLine(), "All 4 addresses of the file.");
    type("?PLZFROM", "80000");
    type("?PLZTO", "81999");
    // 80331 and 81999 are counted, the latter because the upper bound itself belongs to the range;
    // 20095 and 01067 lie below it.
    ASSERT_TRUE(waitUntil([] { return countLine() == "2 addresses of 4 chosen."; })) << countLine();
    press("?OK");
    ASSERT_TRUE(waitUntil([] { return window() == nullptr; }));
    EXPECT_EQ(statusText(), "2 of 4 addresses: PLZ 80000–81999");
    // A section too narrow for it keeps the count and cuts the choice.
    auto* section = frame->statusBar()->findChild<rt::StatusSection*>("StatusSection2");
    ASSERT_NE(section, nullptr);
    EXPECT_TRUE(section->isCut());
    EXPECT_TRUE(section->shownText().startsWith("2 of 4 addresses")) << section->shownText().toStdString();
    EXPECT_EQ(rt::userSettings("address-choice")["plzFrom"], "80000");
    EXPECT_EQ(rt::userSettings("address-choice")["plzTo"], "81999");

    choose("?ITEM15");
    // Pages can be there while the run still goes on, so the progress window must be gone too
    // before the names are compared.
    ASSERT_TRUE(waitUntil([this] { return !pages.empty() && !visibleWindow("LABELS39$PROGRESSWINDOW"); }));
    EXPECT_EQ(printedFirstLines(), (std::vector<std::string>{"Meier, Anna", "Zeller, Otto"}));
    // The notice of where the labels went names the choice (in its tip, with the file).
    ASSERT_TRUE(waitUntil([this] { return notice()->toolTip().contains("saved as PDF"); }));
    EXPECT_TRUE(notice()->toolTip().contains("saved as PDF; 2 addresses of PLZ 80000–81999: "))
        << notice()->toolTip().toStdString();
}

TEST_F(ChooseWindow, RefusesAChoiceThatHoldsNothingAndAllAddressesSetsItBack)
{
    // Written before startFrame(), because the choice is read when the frame starts.
    rt::keepUserSettings("address-choice", {{"city", "Dresden"}});
    startFrame();
    open();
    EXPECT_EQ(entryOf("?CITY")->text(), "Dresden") << "the window shows the choice in force";
    type("?NAMESFROM", "N");
    type("?NAMESTO", "M");
    // Dresden still stands in the city entry, yet the line speaks of the reversed names: N sorts
    // after M, so no name can lie between them.
    ASSERT_TRUE(waitUntil([] { return countLine() == "The names N to M are reversed: they hold no address."; }))
        << countLine();
    press("?OK");
    ASSERT_TRUE(answerMessageBox(rt::button::OK, "are reversed"));
    // A refused OK leaves the window open, with the entries still there to correct.
    ASSERT_NE(window(), nullptr);
    press("?ALL");
    ASSERT_TRUE(waitUntil([] { return countLine() == "All 4 addresses of the file."; })) << countLine();
    // All addresses empties the entries but does not close the window; OK is still needed for
    // that.
    EXPECT_EQ(entryOf("?CITY")->text(), "");
    press("?OK");
    ASSERT_TRUE(waitUntil([] { return window() == nullptr; }));
    EXPECT_TRUE(choice::current().all());
    EXPECT_EQ(statusText(), "");
}

TEST_F(ChooseWindow, AChoiceKeptFromAnEarlierRunIsSaidInTheStatusBarAtTheStart)
{
    rt::keepUserSettings("address-choice", {{"city", "münchen"}});
    startFrame();
    // The city is matched without regard to case, so münchen finds both München records, while the
    // status bar keeps the spelling of the choice.
    ASSERT_TRUE(waitUntil([this] { return statusText() == "2 of 4 addresses: Ort münchen"; })) << statusText();
    EXPECT_EQ(choice::current().city, "münchen");
}

TEST_F(ChooseWindow, TheCityEntryCompletesFromTheFilesCities)
{
    startFrame();
    open();
    QLineEdit* city = entryOf("?CITY");
    // The completer is waited for, as it may not be there yet when the window opens.
    ASSERT_TRUE(waitUntil([city] { return city->completer() != nullptr; }));
    city->setFocus();
    QTest::keyClicks(city, "m");
    // A letter a keyboard layout gives directly, as an umlaut key does.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ü"));
    // sendEvent() delivers the event before it returns, so an event on the stack is enough.
    QApplication::sendEvent(city, &press);
    QCompleter* completer = city->completer();
    ASSERT_TRUE(waitUntil([completer] { return completer->popup()->isVisible(); }));
    EXPECT_EQ(completer->completionCount(), 1) << "München once, however the file writes it";
    // The keys go to the popup, which has the keyboard while it is open: Down marks the only
    // completion and Return takes it.
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([city] { return city->text() == "München"; })) << city->text().toStdString();
    // Taking a completion must start a new count just as typing does.
    ASSERT_TRUE(waitUntil([] { return countLine() == "2 addresses of 4 chosen."; })) << countLine();
}

// A file larger than one batch of the cities' gathering, counted between
// the batches.
class ChooseWindowOnALargeFile : public ChooseWindow {
protected:
    void SetUp() override
    {
        // Calls the base fixture's SetUp() past ChooseWindow's, so the file of four addresses is
        // never made; ChooseWindow's TearDown() still applies.
        FrameTest::SetUp();
        report_testing::makeManyRecords(45000);
    }
};

TEST_F(ChooseWindowOnALargeFile, GathersEveryCityWhileItCountsWhatIsTyped)
{
    startFrame();
    open();
    type("?PLZFROM", "10000");
    type("?PLZTO", "19999");
    ASSERT_TRUE(waitUntil([] { return countLine() == "10000 addresses of 45000 chosen."; })) << countLine();
    QLineEdit* city = entryOf("?CITY");
    // 45000 rows for 45000 records means that each record has a city of its own and none is lost
    // between batches. This wait gets a limit of its own because the whole file must be gathered.
    ASSERT_TRUE(waitUntil(
        [city] { return city->completer() && city->completer()->model()->rowCount() == 45000; }, 20000));
    // The postal code range is still in its entries, so the record must meet both conditions to be
    // counted.
    type("?CITY", "Ort012345");
    ASSERT_TRUE(waitUntil([] { return countLine() == "1 address of 45000 chosen."; })) << countLine();
}

class ChooseWindowOverIncompleteAddresses : public ChooseWindow {
protected:
    void SetUp() override
    {
        ChooseWindow::SetUp();
        // ChooseWindow::SetUp() has already made its four addresses, which must go before this
        // file is made.
        data_testing::removeAddressFile();
        // Name, street, postal code, city; only the first and the last are complete.
        const char* const fields[][4] = {
            {"Meier, Anna", "Lindenweg 1", "80331", "München"}, {"Newsletter", "", "", ""},
            {"Albers, Jan", "", "20095", "Hamburg"},            {"Zeller, Otto", "Am Bach 3", "81999", "  "},
            {"", "Hauptstr. 4", "01067", "Dresden"},            {"Müller, Hans", "Hauptstr. 4", "01067", "Dresden"},
        };
        std::vector<data::AdrRecord> records;
        // The empty second argument is the ZUSATZ field, which plays no part in whether an address
        // is complete. Zeller's city of two blanks counts as missing.
        for (const auto& [name, strasse, plz, ort] : fields)
            records.push_back(address(name, "", strasse, plz, ort));
        data_testing::makeAddressFile(records);
    }
};

TEST_F(ChooseWindowOverIncompleteAddresses, OnlyCompleteAddressesTakesThoseWithANameAStreetAndACity)
{
    startFrame();
    open();
    EXPECT_EQ(countLine(), "All 6 addresses of the file.");
    auto* complete = window()->findChild<QCheckBox*>("?COMPLETE");
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ(complete->text(), "Only co&mplete addresses: a name, a street and a city");
    // Alt+M is the mnemonic in "co&mplete", so this ticks the box from the keyboard; further down
    // the mouse does it.
    QTest::keyClick(window(), Qt::Key_M, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([] { return countLine() == "2 addresses of 6 chosen."; })) << countLine();
    type("?PLZFROM", "80000");
    type("?PLZTO", "89999");
    // Both conditions apply together: Müller is complete, but 01067 is outside the range, which
    // leaves Meier with 80331.
    ASSERT_TRUE(waitUntil([] { return countLine() == "1 address of 6 chosen."; })) << countLine();
    press("?ALL");
    ASSERT_TRUE(waitUntil([] { return countLine() == "All 6 addresses of the file."; })) << countLine();
    EXPECT_FALSE(complete->isChecked());
    QTest::mouseClick(complete, Qt::LeftButton);
    // 2 and not 1 shows that All addresses has emptied the postal codes as well as the box.
    ASSERT_TRUE(waitUntil([] { return countLine() == "2 addresses of 6 chosen."; })) << countLine();
    press("?OK");
    ASSERT_TRUE(waitUntil([] { return window() == nullptr; }));
    EXPECT_EQ(statusText(), "2 of 6 addresses: with name, street and city");
    EXPECT_EQ(rt::userSettings("address-choice")["complete"], "1");

    choose("?ITEM15");
    ASSERT_TRUE(waitUntil([this] { return !pages.empty() && !visibleWindow("LABELS39$PROGRESSWINDOW"); }));
    EXPECT_EQ(printedFirstLines(), (std::vector<std::string>{"Meier, Anna", "Müller, Hans"}));
}

TEST_F(ChooseWindowOverIncompleteAddresses, AKeptChoiceOfCompleteAddressesHoldsAtTheNextStart)
{
    // The same value that OK stores for a ticked box.
    rt::keepUserSettings("address-choice", {{"complete", "1"}});
    startFrame();
    ASSERT_TRUE(waitUntil([this] { return statusText() == "2 of 6 addresses: with name, street and city"; }))
        << statusText();
    open();
    EXPECT_TRUE(window()->findChild<QCheckBox*>("?COMPLETE")->isChecked());
}

TEST_F(ChooseWindow, CancelKeepsTheChoiceInForce)
{
    startFrame();
    open();
    type("?CITY", "Hamburg");
    press("?CANCEL");
    ASSERT_TRUE(waitUntil([] { return window() == nullptr; }));
    EXPECT_TRUE(choice::current().all());
    // The typed city reaches neither the choice in force nor the settings, which hold no entry at
    // all because nothing was kept before.
    EXPECT_TRUE(rt::userSettings("address-choice").empty());
}

TEST_F(ChooseWindow, ItsEntriesAreNamedByTheirPrompts)
{
    startFrame();
    open();
    // The first element names std::pair because the loop takes the list's type from it; the bare
    // braces after it could not give one.
    for (const auto& [equate, prompt] : {std::pair{"?PLZFROM", "&Postal codes from:"}, {"?PLZTO", "t&o:"},
                                         {"?CITY", "&City:"}, {"?NAMESFROM", "&Names from:"},
                                         {"?NAMESTO", "Names &to:"}}) {
        auto* label = window()->findChild<QLabel*>(QString(equate) + ":PROMPT");
        ASSERT_NE(label, nullptr) << equate;
        // The buddy is the entry that gets the focus when the prompt's mnemonic is pressed.
        EXPECT_EQ(label->buddy(), entryOf(equate)) << equate;
        EXPECT_EQ(label->text(), prompt);
    }
}

} // namespace
