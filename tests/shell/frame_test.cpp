// The application frame: the information window first, the menu fonts,
// the menu itself, the refresh rule, Exit.

#include "data/globals.h"
#include "definitions/main_appframe.h"
#include "runtime/threads/program.h"
#include "runtime/windows/window_impl.h"
#include "tests/shell/shell_fixture.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <set>

namespace {

using namespace defs::MAIN_APPFRAME_EQUATES;
using testing_support::visibleWindow;
using testing_support::waitUntil;
using testing_support::windowsSettled;

// Compares what the font was asked to be, not the face the system found for it, so the answer does
// not depend on Arial being installed.
bool isArial10Bold(const QFont& font)
{
    return font.family() == "Arial" && font.pointSize() == 10 && font.weight() == QFont::Bold;
}

// Searches the frame's whole tree of children and keeps the actions that carry an "equate"
// property. Actions without it are left out, so callers may read the number without asking again.
// Callers do not rely on the order.
std::vector<QAction*> actionsWithEquates(QMainWindow* frame)
{
    std::vector<QAction*> found;
    for (QAction* action : frame->findChildren<QAction*>())
        if (action->property("equate").isValid())
            found.push_back(action);
    return found;
}

// The information window is still open for the first half of this test. Commands are tried in that
// time, then the window is closed, and only a command chosen afterwards may open the help window.
TEST_F(ShellTest, InformationWindowComesFirstAndNoCommandRunsUntilItCloses)
{
    startProgram();
    EXPECT_EQ(shell::VERSION.padded(), "Version 1.1         ");
    QWidget* info = visibleWindow("INFO$WINDOW");
    EXPECT_EQ(info->windowTitle(), "Info");
    ASSERT_NE(info->windowHandle(), nullptr);
    EXPECT_EQ(info->windowHandle()->transientParent(), frame->windowHandle())
        << "the information window stands over the frame";

    // The menu fonts are set only after the information window has closed; closeInfo() waits for
    // exactly that, so here none of the entries may have the font yet.
    for (QAction* action : actionsWithEquates(frame))
        EXPECT_FALSE(isArial10Bold(action->font())) << action->objectName().toStdString();
    // Two ways to the same command: choose() does nothing while the menu bar is disabled, whereas
    // trigger() goes past that check. Both have to stay without effect.
    choose("?HELPINDEX");
    entry("?HELPINDEX")->trigger(); // even a direct trigger is not dispatched
    ASSERT_TRUE(windowsSettled());
    EXPECT_EQ(visibleWindow("HelpWindow"), nullptr);

    // Cleared first, so that the comparison after closeInfo() can only hold if closing the window
    // set the value.
    data::GLOBALRESPONSE = 0;
    closeInfo();
    EXPECT_EQ(data::GLOBALRESPONSE, data::RESPONSE_CANCELLED) << "INFO publishes response 2";
    // The second wait catches a command that was merely put off: had the earlier trigger been
    // queued, the help window would come up now.
    ASSERT_TRUE(windowsSettled());
    EXPECT_EQ(visibleWindow("HelpWindow"), nullptr) << "a command chosen earlier is not run later";

    // The same entry works now, which shows that it was held back by the information window and is
    // not simply dead.
    choose("?HELPINDEX");
    EXPECT_TRUE(waitUntil([] { return visibleWindow("HelpWindow") != nullptr; }));
}

TEST_F(ShellTest, AfterTheInformationWindowEveryEquateShowsArial10BoldButWindowAndHelpMenus)
{
    startAndCloseInfo();
    std::set<int> equates;
    for (QAction* action : actionsWithEquates(frame)) {
        equates.insert(action->property("equate").toInt());
        EXPECT_TRUE(isArial10Bold(action->font())) << action->objectName().toStdString();
    }
    // The equates are negative and run down from -1 without a gap; if HELPONHELP were -3, the set
    // would be -1, -2 and -3. A missing number and one beyond HELPONHELP both make the sets
    // differ.
    std::set<int> expected;
    for (int equate = -1; equate >= HELPONHELP; --equate)
        expected.insert(equate);
    EXPECT_EQ(equates, expected);

    // Checks both directions: "&File" must have the font, "&Window" must not. The two exceptions
    // cannot carry an equate, because the loop above demands the font of each action that does.
    for (QAction* heading : frame->menuBar()->actions()) {
        const bool keepsItsFont = heading->text() == "&Window" || heading->text() == "&Help";
        EXPECT_EQ(isArial10Bold(heading->font()), !keepsItsFont) << heading->text().toStdString();
    }
}

TEST_F(ShellTest, FrameShowsTheMenuOfItsDefinition)
{
    // The information window may stay open here, as the test only reads the entries and triggers
    // none.
    startProgram();
    EXPECT_EQ(frame->windowTitle(), "Application");

    // The name finds the action through entry(), the number is compared with its "equate"
    // property, and the message is the status tip.
    struct Expected {
        const char* equateName;
        int equate;
        const char* text;
        const char* message;
    };
    const Expected entries[] = {
        {"?FILEMENU", FILEMENU, "&File", ""},
        {"?IMPORTITEM", IMPORTITEM, "&Import Addresses...", "Import addresses from a CSV or vCard file"},
        {"?EXPORTITEM", EXPORTITEM, "&Export Addresses...", "Export the addresses to a CSV or vCard file"},
        {"?PRINTSETUP", PRINTSETUP, "&Print Setup ...", "Setup printer"},
        {"?EXIT", EXIT, "E&xit", "Exit this application"},
        {"?EDITMENU", EDITMENU, "&Edit", ""},
        {"?CUT", CUT, "Cu&t", "Remove item to Windows Clipboard"},
        {"?COPY", COPY, "&Copy", "Copy item to Windows Clipboard"},
        {"?PASTE", PASTE, "&Paste", "Paste contents of Windows Clipboard"},
        {"?BROWSEMENU", BROWSEMENU, "&Browse", "Browse data"},
        {"?BROWSENAMEITEM", BROWSENAMEITEM, "Browse by &Name", "Browse by Name"},
        {"?DUPLICATESITEM", DUPLICATESITEM, "Find &Duplicates...", "Find addresses that are probably entered twice"},
        {"?REPORTMENU", REPORTMENU, "&Report", "Print a report"},
        {"?REPORTNAMEITEM", REPORTNAMEITEM, "Report by &Name", "Report by Name"},
        {"?ITEM15", ITEM15, "Labels &3 * 9", ""},
        {"?ITEM18", ITEM18, "Label &4 * 12", ""},
        {"?ITEM20", ITEM20, "", ""},
        {"?ITEM16", ITEM16, "Labels &Landscape 7 * 5", ""},
        {"?ITEM21", ITEM21, "", ""},
        {"?ITEM17", ITEM17, "Labels 3 * 7 &Boxed", ""},
        {"?ITEM19", ITEM19, "Labels 3 * 8, s&uppress", ""},
        {"?ITEM22", ITEM22, "Labels 4 * 10 &centered", ""},
        {"?SHEETITEM", SHEETITEM, "Labels on Another &Sheet...",
         "Print labels on a sheet of the label catalogue or of your own"},
        {"?ENVELOPESITEM", ENVELOPESITEM, "&Envelopes...", "Print the addresses on envelopes, one address an envelope"},
        {"?CHOOSEITEM", CHOOSEITEM, "Choose &Addresses...", "Choose the addresses that the runs print"},
        {"?TILE", TILE, "T&ile", "Make all open windows visible"},
        {"?CASCADE", CASCADE, "&Cascade", "Stack all open windows"},
        {"?ARRANGE", ARRANGE, "&Arrange Icons", "Align all window icons"},
        {"?HELPINDEX", HELPINDEX, "&Contents", "View the contents of the help file"},
        {"?HELPSEARCH", HELPSEARCH, "&Search for Help On...", "Search for help on a subject"},
        {"?HELPONHELP", HELPONHELP, "&How to Use Help", "How to use Windows Help"},
    };
    for (const Expected& expected : entries) {
        QAction* action = entry(expected.equateName);
        // entry() has already noted a missing action as a failure, but it still returns null;
        // stopping here keeps the next lines from using it.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->property("equate").toInt(), expected.equate) << expected.equateName;
        EXPECT_EQ(action->text().toStdString(), expected.text) << expected.equateName;
        EXPECT_EQ(action->statusTip().toStdString(), expected.message) << expected.equateName;
    }
    // These two have an equate and a name like the others, but an empty text in the table, so only
    // this check tells them from blank entries.
    EXPECT_TRUE(entry("?ITEM20")->isSeparator());
    EXPECT_TRUE(entry("?ITEM21")->isSeparator());

    QStringList headings;
    for (QAction* heading : frame->menuBar()->actions())
        headings << heading->text();
    EXPECT_EQ(headings, QStringList({"&File", "&Edit", "&Browse", "&Report", "&Window", "&Help"}));
    // The entries of its own go before the menu's first, Print Setup, behind a separator.
    QMenu* file = entry("?FILEMENU")->menu();
    // Must stop the test if the number differs, because the lines below index up to 5.
    ASSERT_EQ(file->actions().size(), 6);
    EXPECT_EQ(file->actions()[0], entry("?IMPORTITEM"));
    EXPECT_EQ(file->actions()[1], entry("?EXPORTITEM"));
    EXPECT_TRUE(file->actions()[2]->isSeparator());
    EXPECT_EQ(file->actions()[3], entry("?PRINTSETUP"));
    EXPECT_TRUE(file->actions()[4]->isSeparator());
    EXPECT_EQ(file->actions()[5], entry("?EXIT"));

    // Four status-bar sections: the first takes what the others leave.
    const rt::DialogUnits units = rt::DialogUnits::of(frame->font());
    // Indexed by section - 1, so section 2 takes across(80). The 0 for section 1 is never
    // compared: its width depends on the frame's, and the test only asks that it exists.
    const int widths[] = {0, units.across(80), units.across(120), units.across(45)};
    for (int section = 2; section <= 4; ++section) {
        auto* label = frame->statusBar()->findChild<QLabel*>(QStringLiteral("StatusSection%1").arg(section));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->width(), widths[section - 1]);
    }
    EXPECT_NE(frame->statusBar()->findChild<QLabel*>("StatusSection1"), nullptr);
}

TEST_F(ShellTest, HighlightedEntryShowsItsMessageInTheStatusBar)
{
    startAndCloseInfo();
    QMenu* file = entry("?FILEMENU")->menu();
    // Making the heading active opens its menu. The wait is needed because an entry is highlighted
    // in an open menu.
    frame->menuBar()->setActiveAction(entry("?FILEMENU"));
    ASSERT_TRUE(waitUntil([&] { return file->isVisible(); }));
    // Highlighting alone must show the message; the entry is not triggered, so Exit does not run.
    file->setActiveAction(entry("?EXIT"));
    EXPECT_EQ(frame->statusBar()->currentMessage(), "Exit this application");
    file->setActiveAction(entry("?PRINTSETUP"));
    EXPECT_EQ(frame->statusBar()->currentMessage(), "Setup printer");
    // Closes the popup before TearDown() ends the program.
    file->close();
}

// Counts redisplays of the frame. Focus gained and then a window opened make one redisplay
// together, while two gains of focus make two.
TEST_F(ShellTest, WindowOpenedAfterFocusGainedCausesNoSecondRefresh)
{
    startAndCloseInfo();
    ASSERT_TRUE(windowsSettled());
    rt::WindowImpl* main = rt::applicationFrame();
    ASSERT_NE(main, nullptr);
    auto redisplays = [main] { return main->redisplays; };

    // Taken only after the windows have settled, so that redisplays from the start of the program
    // are not counted.
    const int before = redisplays();
    main->enqueue(rt::Event::GainFocus, 0, false);
    main->enqueue(rt::Event::OpenWindow, 0, false);
    // An empty queue only says that the last event was taken out, not that its handling is over;
    // hence the second wait before the count is read.
    ASSERT_TRUE(waitUntil([&] { return main->queue.empty(); }));
    ASSERT_TRUE(windowsSettled()) << "the frame is still handling the events";
    EXPECT_EQ(redisplays(), before + 1);

    // One redisplay from the pair above and one for each of these two gives before + 3. This shows
    // that the saving belongs to the pair and that repeated focus events are not dropped.
    main->enqueue(rt::Event::GainFocus, 0, false);
    main->enqueue(rt::Event::GainFocus, 0, false);
    ASSERT_TRUE(waitUntil([&] { return redisplays() == before + 3; }));
}

TEST(ShellExit, ExitEndsMainWithResponseCancelledAndExitCodeZero)
{
    // The user's steps run inside the program's own event loop.
    int step = 0;
    // rt::run() returns only when the program has ended, so the test cannot act between its own
    // lines. The timer plays the user instead, every 20 ms, and step remembers how far it has
    // come.
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (step == 0 && visibleWindow("INFO$WINDOW")) {
            visibleWindow("INFO$WINDOW")->close();
            step = 1;
        } else if (step == 1 && !visibleWindow("INFO$WINDOW")) {
            auto* frame = qobject_cast<QMainWindow*>(visibleWindow("MAIN$APPFRAME"));
            QAction* exit = frame ? frame->findChild<QAction*>("?EXIT") : nullptr;
            // The bold font is the sign that the menu is in use again, as in closeInfo(). Until
            // then step stays 1 and the next tick tries again.
            if (exit && exit->font().bold()) {
                // Closing the information window has already published the cancelled response, so
                // it is cleared here; the value checked at the end must then come from Exit.
                data::GLOBALRESPONSE = 0;
                exit->trigger();
                step = 2;
            }
        }
    });
    user.start();
    const int code = rt::run(shell::programMain);
    // Step 2 proves that the program ended after Exit was triggered and not earlier for another
    // reason.
    EXPECT_EQ(step, 2);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(data::GLOBALRESPONSE, data::RESPONSE_CANCELLED);
    EXPECT_EQ(visibleWindow("MAIN$APPFRAME"), nullptr);
}

} // namespace
