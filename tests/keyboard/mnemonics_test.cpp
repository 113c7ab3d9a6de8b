// Every window the program opens and every menu of its frame reach each of
// their buttons, check boxes, labelled entries and entries by a letter of
// their own: no letter reaches two things, and nothing that wants one goes
// without. A window inside the frame shares the frame's menu headings.

#include "runtime/catalogue/catalogue.h"
#include "runtime/report/print_settings.h"
#include "tests/keyboard/mnemonics.h"
#include "tests/reports/report_fixture.h"
#include "tests/reports/timer_gate.h"
#include "tests/support/gui.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

namespace {

using keyboard_testing::described;
using keyboard_testing::Letters;
using keyboard_testing::lettersOf;
using testing_support::answerFileDialog;
using testing_support::messageBoxes;
using testing_support::visibleWindow;
using testing_support::waitUntil;
using testing_support::windowsSettled;

TEST(LettersOf, SeeTwoThingsOneLetterReachesAndAButtonWithout)
{
    QWidget window;
    auto* change = new QPushButton("&Change", &window);
    auto* close = new QPushButton("Close", &window);
    auto* city = new QLineEdit(&window);
    auto* prompt = new QLabel("&City:", &window);
    prompt->setBuddy(city);
    // Left without an object name, so lettersOf names it by its key: key of "Alt+H".
    new QShortcut(QKeySequence(Qt::ALT | Qt::Key_H), &window);
    auto* hidden = new QCheckBox("&Hidden", &window);
    auto* shown = new QCheckBox("&Hold", &window);
    // Hidden explicitly, so showing the window does not bring it back. If hidden widgets counted,
    // Alt+H would list three things instead of two.
    hidden->hide();
    window.show();
    const Letters letters = lettersOf(window);
    // The button was made before the label and so comes first; shortcuts are gathered after all
    // widgets, which puts the key last.
    EXPECT_EQ(letters.clashes, (std::vector<std::string>{"Alt+C: button \"&Change\", label \"&City:\"",
                                                          "Alt+H: check \"&Hold\", key of \"Alt+H\""}));
    // "Close" has no ampersand and is not one of the texts that Enter and Escape stand for. The
    // plain line edit is never asked for a letter.
    EXPECT_EQ(letters.without, std::vector<std::string>{"button \"Close\""});
    (void)change, (void)close, (void)shown;
}

TEST(LettersOf, SeeAWindowInsideAFrameMeetTheFramesMenuHeadings)
{
    QMainWindow frame;
    frame.menuBar()->addMenu("&File");
    frame.menuBar()->addMenu("&Edit");
    auto* area = new QMdiArea;
    frame.setCentralWidget(area);
    auto* inside = new QWidget;
    new QPushButton("&Edit sheet...", inside);
    // The area wraps the widget in a QMdiSubWindow. lettersOf climbs from the widget to that
    // wrapper, and from its area to the frame's menu bar.
    area->addSubWindow(inside);
    frame.show();
    ASSERT_TRUE(waitUntil([inside] { return inside->isVisible(); }));
    // The frame's headings are gathered before the window's own widgets, so the menu stands first.
    // Alt+F reaches only "&File" and is no clash.
    EXPECT_EQ(lettersOf(*inside).clashes, std::vector<std::string>{"Alt+E: menu \"&Edit\", button \"&Edit sheet...\""});
    // Asked for the frame, the button under the MDI area is left out and Alt+E reaches the heading
    // alone.
    EXPECT_TRUE(lettersOf(frame).clashes.empty()) << "the frame leaves the windows inside it to theirs";
}

// Declared ahead because the two need each other: an Opening takes the fixture, and the fixture
// takes an Opening as its parameter.
class EveryWindow;

// One window to check. The name becomes part of the test's name, and open brings the window up and
// returns it, or null where it did not appear, which fails the test.
struct Opening {
    const char* name;
    std::function<QWidget*(EveryWindow&)> open;
    // In a dialog of Qt's own, the program's part: Qt's texts are Qt's,
    // but no letter may reach two things anywhere in it.
    const char* ours = nullptr;
};

// GoogleTest finds this by the argument's type and prints the name for the parameter; otherwise it
// would show the raw bytes of the struct.
void PrintTo(const Opening& opening, std::ostream* out)
{
    *out << opening.name;
}

// Starts the frame on a small address file and offers the steps by which the openings reach their
// windows. These steps are public because the openings are lambdas outside the class.
class EveryWindow : public report_testing::FrameTest, public ::testing::WithParamInterface<Opening> {
public:
    QWidget* theFrame() const { return frame; }
    QWidget* opened(const char* equate, const QString& label)
    {
        choose(equate);
        return shown(label);
    }
    static QWidget* shown(const QString& label)
    {
        // An ASSERT needs a function that returns void, so a timeout is only recorded here and the
        // caller gets null. The window is looked up again after settling, since one that has gone
        // meanwhile must not be returned.
        EXPECT_TRUE(waitUntil([&] { return visibleWindow(label) != nullptr; })) << label.toStdString();
        EXPECT_TRUE(windowsSettled());
        return visibleWindow(label);
    }
    static QWidget* box()
    {
        EXPECT_TRUE(waitUntil([] { return !messageBoxes().empty(); }));
        return messageBoxes().empty() ? nullptr : messageBoxes().back();
    }
    // Returns null when no file dialog became visible in time; with several visible, the last one
    // in the list of top-level widgets.
    static QFileDialog* fileDialog()
    {
        QFileDialog* found = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
                    found = dialog;
            return found != nullptr;
        }));
        return found;
    }
    static void key(QWidget* to, Qt::Key key)
    {
        // This leaves only key(), not the test: the opening that called it runs on.
        ASSERT_NE(to, nullptr);
        QTest::keyClick(to, key);
    }
    static void press(QWidget* window, const char* equate)
    {
        ASSERT_NE(window, nullptr);
        // The equate must be the object name of a QPushButton somewhere in the window, as
        // findChild gives null for anything else.
        window->findChild<QPushButton*>(equate)->click();
    }
    QWidget* browse() { return opened("?BROWSENAMEITEM", "BROWSEBYNAME$BROWSEWINDOW"); }
    QWidget* form()
    {
        // Insert goes to whatever has the focus, so the browse must be open and hold the focus
        // before this is called.
        key(QApplication::focusWidget(), Qt::Key_Insert);
        return shown("UPDATEPROC$FORMWINDOW");
    }
    std::string csvFile()
    {
        const std::string path = (folder() / "Kontakte.csv").string();
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // its path is handed out.
        std::ofstream(path) << "Name;Strasse;PLZ;Ort\nAnna Arndt;Am Hang 1;53111;Bonn\n";
        return path;
    }

    // Kept in the fixture so that it outlives the opening that sets it and lasts through the
    // check. TearDown drops it before the base class takes the frame down.
    std::unique_ptr<report_testing::TimerGate> gate;

protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // Set before the catalogue is read again and the frame starts, so whatever looks for the
        // user's data folder from here on gets the test's own.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder() / "data").string()));
        rt::rereadCatalogue();
        auto records = report_testing::numberedRecords(3);
        // A further Name001 beside the numbered records, so that two addresses share a name.
        records.push_back(data_testing::address("Name001", "", "Strasse001", "1001", "Ort001"));
        data_testing::makeAddressFile(records);
        startFrame();
    }
    void TearDown() override
    {
        // A file dialog is answered before the program ends, as a user would.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
                dialog->reject();
        gate.reset();
        FrameTest::TearDown();
        qunsetenv("XDG_DATA_HOME");
    }
};

TEST_P(EveryWindow, ReachesEachOfItsThingsByALetterOfItsOwn)
{
    QWidget* window = GetParam().open(*this);
    ASSERT_NE(window, nullptr);
    const auto check = [&](const QString& page) {
        Letters letters = lettersOf(*window);
        if (GetParam().ours) {
            // Clashes stay counted over the whole dialog, while missing letters are taken from the
            // named part alone. While that part lies on a page that is not in front, nothing in it
            // is asked for a letter.
            QWidget* part = window->findChild<QWidget*>(GetParam().ours);
            ASSERT_NE(part, nullptr) << GetParam().ours;
            letters.without = part->isVisible() ? lettersOf(*part).without : std::vector<std::string>{};
        }
        EXPECT_TRUE(letters.clashes.empty() && letters.without.empty())
            << GetParam().name << page.toStdString() << described(letters);
    };
    check(QString());
    // A window of pages answers to the letters of the page in front.
    for (QTabWidget* pages : window->findChildren<QTabWidget*>()) {
        if (!pages->isVisible())
            continue;
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            // lettersOf skips what is not visible, so checking before the page has come to the
            // front would pass without looking at it.
            ASSERT_TRUE(waitUntil([&] { return pages->currentWidget()->isVisible(); }));
            check(QStringLiteral(", page ") + pages->tabText(page));
        }
    }
}

// The last argument turns each name into the end of a test's name, as in
// Windows/EveryWindow.ReachesEachOfItsThingsByALetterOfItsOwn/Browse. Names must therefore be
// unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Windows, EveryWindow,
    ::testing::Values(
        Opening{"Frame", [](EveryWindow& test) { return test.theFrame(); }},
        Opening{"Browse", [](EveryWindow& test) { return test.browse(); }},
        Opening{"Form",
                [](EveryWindow& test) {
                    test.browse();
                    return test.form();
                }},
        Opening{"SaveQuestion",
                [](EveryWindow& test) {
                    test.browse();
                    test.form();
                    // Leaves something unsaved in the form, so that Escape has a reason to ask.
                    QTest::keyClicks(QApplication::focusWidget(), "Neu");
                    EveryWindow::key(QApplication::focusWidget(), Qt::Key_Escape);
                    return EveryWindow::box();
                }},
        Opening{"DeleteQuestion",
                [](EveryWindow& test) {
                    test.browse();
                    EveryWindow::key(QApplication::focusWidget(), Qt::Key_Delete);
                    return EveryWindow::box();
                }},
        Opening{"Duplicates",
                [](EveryWindow& test) { return test.opened("?DUPLICATESITEM", "FINDDUPLICATES$DUPLICATESWINDOW"); }},
        Opening{"ChooseAddresses",
                [](EveryWindow& test) { return test.opened("?CHOOSEITEM", "CHOOSEADDRESSES$CHOICEWINDOW"); }},
        Opening{"SheetChooser",
                [](EveryWindow& test) { return test.opened("?SHEETITEM", "LABELSONSHEET$CHOOSERWINDOW"); }},
        Opening{"Envelopes",
                [](EveryWindow& test) { return test.opened("?ENVELOPESITEM", "ENVELOPES$CHOOSERWINDOW"); }},
        Opening{"PrintLabelSheet",
                [](EveryWindow& test) {
                    EveryWindow::press(test.browse(), "?PRINTLABEL");
                    return EveryWindow::shown("PRINTLABEL$SHEETWINDOW");
                }},
        Opening{"SheetForm",
                [](EveryWindow& test) {
                    EveryWindow::press(test.opened("?SHEETITEM", "LABELSONSHEET$CHOOSERWINDOW"), "?NEWSHEET");
                    return EveryWindow::shown("LABELSONSHEET$SHEETFORM");
                }},
        Opening{"ImportFileDialog",
                [](EveryWindow& test) -> QWidget* {
                    // This waits for MAIN$APPFRAME, not for what the item brings up; the file
                    // dialog is waited for separately.
                    test.opened("?IMPORTITEM", "MAIN$APPFRAME");
                    return EveryWindow::fileDialog();
                }},
        Opening{"Import",
                [](EveryWindow& test) {
                    test.opened("?IMPORTITEM", "MAIN$APPFRAME");
                    answerFileDialog(test.csvFile());
                    return EveryWindow::shown("IMPORTADDRESSES$IMPORTWINDOW");
                }},
        Opening{"Export",
                [](EveryWindow& test) { return test.opened("?EXPORTITEM", "EXPORTADDRESSES$EXPORTWINDOW"); }},
        Opening{"ExportFileDialog",
                [](EveryWindow& test) -> QWidget* {
                    EveryWindow::press(test.opened("?EXPORTITEM", "EXPORTADDRESSES$EXPORTWINDOW"), "?OK");
                    return EveryWindow::fileDialog();
                }},
        Opening{"PrintSetup",
                [](EveryWindow& test) {
                    QWidget* dialog = test.opened("?PRINTSETUP", "PrintSetupDialog");
                    // findChildren returns a finished list, so the click may change the dialog's
                    // widgets without disturbing the loop. The text is compared with its
                    // ampersand, as the button holds it.
                    for (QPushButton* button : dialog->findChildren<QPushButton*>())
                        if (button->text() == "&Options >>")
                            button->click();
                    EXPECT_TRUE(waitUntil([dialog] { return dialog->findChild<QWidget*>("LabelsPage"); }));
                    return dialog;
                },
                "LabelsPage"},
        Opening{"Preview",
                [](EveryWindow& test) {
                    // Must be set before the item is chosen, so that the run finds it and opens
                    // the preview.
                    rt::printSettings().setPreview(true);
                    return test.opened("?ITEM15", "PrintPreview");
                }},
        Opening{"ListProgress",
                [](EveryWindow& test) {
                    // In place before the report is chosen, because the progress window it names
                    // comes up with the run.
                    test.gate = std::make_unique<report_testing::TimerGate>("REPORTBYNAME$PROGRESSWINDOW");
                    return test.opened("?REPORTNAMEITEM", "REPORTBYNAME$PROGRESSWINDOW");
                }},
        Opening{"Help",
                [](EveryWindow& test) {
                    QWidget* help = test.opened("?HELPINDEX", "HelpWindow");
                    // The search is brought up before the help window is returned, as only visible
                    // things are asked for their letters.
                    EveryWindow::press(help, "HelpSearchButton");
                    EXPECT_TRUE(waitUntil([] { return visibleWindow("HelpSearch") != nullptr; }));
                    return help;
                }}),
    [](const auto& info) { return std::string(info.param.name); });

using FrameMenus = report_testing::FrameTest;

TEST_F(FrameMenus, ReachEachEntryByALetterOfItsOwn)
{
    startFrame();
    // Without this, a frame with no headings would pass with nothing checked.
    ASSERT_FALSE(frame->menuBar()->actions().isEmpty());
    for (QAction* heading : frame->menuBar()->actions()) {
        ASSERT_NE(heading->menu(), nullptr) << heading->text().toStdString();
        // Each menu is gathered by itself, so the same letter in two different menus is no clash.
        const Letters letters = lettersOf(*heading->menu());
        EXPECT_TRUE(letters.clashes.empty() && letters.without.empty())
            << heading->text().toStdString() << described(letters);
    }
}

} // namespace
