// File, Export Addresses...: the export window's choices, the file chosen
// in a save dialog, a file that is there replaced only after Yes, a long
// export cancelled part-way leaving no file, and what it writes byte for
// byte what adressen-tool export writes with the same choices.

#include "choice/current_choice.h"
#include "runtime/files/keyed_file.h"
#include "tests/importing/import_window_fixture.h"
#include "tests/reports/timer_gate.h"
#include "tests/support/gui.h"
#include "tests/support/tool_run.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using data_testing::address;
using testing_support::answerFileDialog;
using testing_support::answerMessageBox;
using testing_support::visibleWindow;
using testing_support::waitUntil;

// Drives the window as a user would, by keys and clicks. A test calls open() first, sets its
// choices with choose() and setCheck(), and then calls exportTo(), which returns once the save
// dialog is answered; the message boxes that follow are left to the test.
class ExportWindow : public importing_testing::ImportWindowTest {
protected:
    void SetUp() override
    {
        ImportWindowTest::SetUp();
        // What CSV quotes, umlauts, and two addresses that are not complete.
        const char* const fields[][5] = {
            {"Meier, Anna", "c/o \"Haus Linde\"", "Lindenweg 1", "80331", "München"}, {"Newsletter", "", "", "", ""},
            {"Albers; Jan", "", "Hafenstr. 2", "20095", "Hamburg"}, {"Zeller, Otto", "", "Am Bach 3", "81999", "MÜNCHEN"},
            {"Ödön von Horváth", "", "", "80333", "München"},
        };
        // Two of the five lack parts of an address: Newsletter has only a name, and Ödön von
        // Horváth has no street. Three have postal codes from 80000 to 81999, and one of those,
        // 81999, lies on the upper limit. The counts expected further down rest on these rows.
        std::vector<data::AdrRecord> records;
        for (const auto& [name, zusatz, strasse, plz, ort] : fields)
            records.push_back(address(name, zusatz, strasse, plz, ort));
        data_testing::makeAddressFile(records);
    }
    void TearDown() override
    {
        ImportWindowTest::TearDown();
        // The choice is set through a free function and not held by the fixture, so it is cleared
        // here to keep it out of the next test.
        choice::choose({});
    }

    // Looked up anew at each call and null while no such window is visible, which lets the tests
    // wait for it to open or to close.
    static QWidget* window() { return visibleWindow("EXPORTADDRESSES$EXPORTWINDOW"); }
    template <class Widget>
    static Widget* control(const char* equate)
    {
        // Null when the window is closed as well as when it has no such control. countLine() does
        // not check for this, so it may only be called while the window is open.
        return window() ? window()->findChild<Widget*>(equate) : nullptr;
    }
    static std::string countLine() { return control<QLabel>("?COUNT")->text().toStdString(); }

    // Alt+F opens the File menu, E its entry Export Addresses...
    void open()
    {
        ASSERT_TRUE(settled());
        frame->activateWindow();
        // Qt acts on a menu's mnemonic only in the active window, so Alt+F has to wait for the
        // activation.
        ASSERT_TRUE(waitUntil([this] { return QApplication::activeWindow() == frame; }));
        QTest::keyClick(frame, Qt::Key_F, Qt::AltModifier);
        QMenu* file = frame->findChild<QAction*>("?FILEMENU")->menu();
        // The letter E is sent to the menu itself, which must be showing to take it as a mnemonic.
        ASSERT_TRUE(waitUntil([file] { return file->isVisible(); }));
        QTest::keyClick(file, Qt::Key_E);
        ASSERT_TRUE(waitUntil([] { return window() != nullptr; }));
        ASSERT_TRUE(settled());
    }
    void choose(const char* equate, const char* text)
    {
        QComboBox* box = control<QComboBox>(equate);
        ASSERT_NE(box, nullptr) << equate;
        const int wanted = box->findText(text);
        // An unknown text gives -1, an index the arrow keys never reach. Without this check the
        // loop below would not end.
        ASSERT_GE(wanted, 0) << text;
        box->setFocus();
        // One key press moves one entry: from index 0 to 2 takes two presses of Down. The box must
        // be enabled, since a disabled one ignores the keys and the index would never change.
        while (box->currentIndex() != wanted)
            QTest::keyClick(box, box->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_TRUE(settled());
    }
    void setCheck(const char* equate, bool on)
    {
        QCheckBox* box = control<QCheckBox>(equate);
        ASSERT_NE(box, nullptr) << equate;
        // Space toggles, so it is pressed only if the state differs from the one wanted. A
        // disabled box that already has that state passes untouched.
        if (box->isChecked() != on)
            QTest::keyClick(box, Qt::Key_Space);
        ASSERT_TRUE(settled());
        EXPECT_EQ(box->isChecked(), on) << equate;
    }
    // Export... and the file typed into the save dialog.
    void exportTo(const std::filesystem::path& path)
    {
        click(control<QPushButton>("?OK"));
        EXPECT_EQ(answerFileDialog(path.string()), "Export Addresses");
    }
    testing_support::ToolRun tool(const QStringList& arguments) const
    {
        return testing_support::runTool(ADRESSEN_TOOL, arguments, folder() / "home");
    }
};

TEST_F(ExportWindow, WritesByteForByteWhatTheBatchProgramWritesWithTheSameChoices)
{
    struct Case {
        const char* what;
        choice::AddressChoice inForce;
        const char* format;
        const char* separator;
        bool byteOrderMark;
        bool chosenOnly;
        bool complete;
        // The format switch must come first, because the file name is inserted right after it.
        QStringList toolChoices;
    };
    const Case cases[] = {
        {"every address as CSV", {}, "CSV", "Comma", false, false, false, {"--csv"}},
        {"semicolons and the mark, a choice of postal codes", {"80000", "81999", "", "", ""}, "CSV", "Semicolon",
         true, true, false, {"--csv", "--separator", "semicolon", "--bom", "--plz", "80000-81999"}},
        {"tabs, complete addresses only", {}, "CSV", "Tab", false, false, true,
         {"--csv", "--separator", "tab", "--complete"}},
        {"vCard of a city, complete ones", {"", "", "münchen", "", ""}, "vCard", "Comma", false, true, true,
         {"--vcard", "--city", "münchen", "--complete"}},
        {"a choice in force, all the same", {"", "", "", "A", "M"}, "CSV", "Comma", false, false, false, {"--csv"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The save dialog gives a name typed without one the format's suffix.
        const std::string suffix = std::string(c.format) == "CSV" ? ".csv" : ".vcf";
        const std::filesystem::path fromWindow = folder() / ("window" + std::to_string(++n));
        const std::filesystem::path fromTool = folder() / ("tool" + std::to_string(n) + suffix);
        // Set before the window opens, since the window takes up the choice in force as it starts.
        choice::choose(c.inForce);
        open();
        choose("?FORMAT", c.format);
        // With vCard the separator and the byte order mark are disabled, so they are set only for
        // CSV, and only after the format has been chosen.
        if (std::string(c.format) == "CSV") {
            choose("?SEPARATOR", c.separator);
            setCheck("?BOM", c.byteOrderMark);
        }
        // Set in both directions, because the box starts checked when a choice is in force. The
        // last case has to clear it to export every address.
        setCheck("?CHOSEN", c.chosenOnly);
        setCheck("?COMPLETE", c.complete);
        exportTo(fromWindow);
        ASSERT_TRUE(waitUntil([] { return !testing_support::messageBoxes().empty(); }));
        // Read before the box is answered, as the answer closes it.
        const std::string notice = testing_support::messageBoxes().front()->text().toStdString();
        ASSERT_TRUE(answerMessageBox(rt::button::OK));
        // The next round must not start before the window is gone, or open() would take the old
        // window for the new one.
        ASSERT_TRUE(waitUntil([] { return window() == nullptr; }));

        QStringList arguments{"export"};
        arguments << c.toolChoices;
        // Index 2 lies behind "export" and the format switch: "export --csv --separator tab"
        // becomes "export --csv FILE --separator tab".
        arguments.insert(2, QString::fromStdString(fromTool.string()));
        const testing_support::ToolRun run = tool(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::filesystem::path written = fromWindow.string() + suffix;
        EXPECT_EQ(data_testing::fileBytes(written), data_testing::fileBytes(fromTool));
        // Two empty files would be equal too. The CSV heading with its line end is 29 bytes, so
        // without the byte order mark more than 30 means that something of a row was written.
        EXPECT_GT(data_testing::fileBytes(written).size(), 30u);
        // The notice says what the batch program says, of its own file.
        std::string said = run.out.substr(0, run.out.find('\n'));
        // The two runs write to different paths, so the tool's path is replaced by the window's
        // before the sentences are compared.
        said.replace(said.find(fromTool.string()), fromTool.string().size(), written.string());
        EXPECT_EQ(notice, said);
    }
}

TEST_F(ExportWindow, ItsChoicesFollowTheFormatAndCountWhatIsExported)
{
    choice::choose({"80000", "81999", "", "", ""});
    open();
    EXPECT_EQ(control<QLabel>("?CHOICE")->text().toStdString(), "PLZ 80000–81999");
    EXPECT_TRUE(control<QCheckBox>("?CHOSEN")->isChecked()) << "the choice in force, at first";
    // The postal codes 80331, 81999 and 80333 lie within the choice, both limits included.
    EXPECT_EQ(countLine(), "3 of 5 addresses are exported.");
    setCheck("?CHOSEN", false);
    EXPECT_EQ(countLine(), "All 5 addresses of the file are exported.");
    setCheck("?COMPLETE", true);
    // Without the choice, the complete addresses are Meier, Albers and Zeller.
    EXPECT_EQ(countLine(), "3 of 5 addresses are exported.");
    setCheck("?CHOSEN", true);
    // Both conditions must hold: Albers falls out by the postal code 20095 and Ödön von Horváth by
    // the missing street, which leaves Meier and Zeller.
    EXPECT_EQ(countLine(), "2 of 5 addresses are exported.");
    EXPECT_TRUE(control<QComboBox>("?SEPARATOR")->isEnabled());
    choose("?FORMAT", "vCard");
    EXPECT_FALSE(control<QComboBox>("?SEPARATOR")->isEnabled()) << "a vCard has no separator";
    EXPECT_FALSE(control<QCheckBox>("?BOM")->isEnabled());
    // Named for assistive technology by their prompts, with mnemonics.
    for (const auto& [equate, prompt] : {std::pair{"?FORMAT", "&Format:"}, {"?SEPARATOR", "&Separator:"}}) {
        auto* label = control<QLabel>((std::string(equate) + ":PROMPT").c_str());
        ASSERT_NE(label, nullptr) << equate;
        EXPECT_EQ(label->buddy(), control<QComboBox>(equate)) << equate;
        EXPECT_EQ(label->text().toStdString(), prompt);
    }
    click(control<QPushButton>("?CANCEL"));
    ASSERT_TRUE(waitUntil([] { return window() == nullptr; }));
    EXPECT_TRUE(testing_support::messageBoxes().empty());

    // Without a choice in force there is none to take.
    choice::choose({});
    open();
    EXPECT_FALSE(control<QCheckBox>("?CHOSEN")->isEnabled());
    EXPECT_EQ(control<QLabel>("?CHOICE")->text().toStdString(), "none is in force");
}

TEST_F(ExportWindow, AFileThatIsThereIsReplacedOnlyAfterYes)
{
    const std::filesystem::path target = folder() / "adressen.csv";
    data_testing::writeBytes(target, "earlier\n");
    open();
    exportTo(target);
    ASSERT_TRUE(answerMessageBox(rt::button::NO, target.string() + " is there already."));
    ASSERT_TRUE(settled());
    // The second export below starts from this same window without opening it again.
    ASSERT_NE(window(), nullptr) << "No goes back to the window";
    EXPECT_EQ(data_testing::fileBytes(target), "earlier\n");

    exportTo(target);
    ASSERT_TRUE(answerMessageBox(rt::button::YES, target.string() + " is there already."));
    ASSERT_TRUE(answerMessageBox(rt::button::OK, "5 addresses exported to " + target.string() + "."));
    // rfind with position 0 tests for a prefix. The heading at the very start shows that the
    // earlier text was replaced and not added to, and that the untouched choices give commas and
    // no byte order mark.
    EXPECT_EQ(data_testing::fileBytes(target).rfind("Name,Zusatz,Strasse,PLZ,Ort\r\n", 0), 0u);
}

TEST_F(ExportWindow, ACancelledDialogOrARefusedTargetWritesNothing)
{
    open();
    // An empty answer stands for a save dialog left without a file. No message box is expected
    // after it, unlike after the refused target below.
    click(control<QPushButton>("?OK"));
    EXPECT_EQ(answerFileDialog(""), "Export Addresses");
    ASSERT_TRUE(settled());
    ASSERT_NE(window(), nullptr) << "back in the window";
    exportTo(folder() / "ADRESSEN.db");
    // The first box to come is already the refusal; no question about replacing a file precedes
    // it.
    ASSERT_TRUE(answerMessageBox(rt::button::OK, "Nothing was exported."));
    ASSERT_TRUE(settled());
    EXPECT_NE(window(), nullptr);
}

// Keeps the helpers and the clean-up of ExportWindow but fills the address file with enough
// records for an export that takes several steps.
class LongExport : public ExportWindow {
protected:
    void SetUp() override
    {
        // Calls the base of ExportWindow and skips ExportWindow's own SetUp, so its five addresses
        // are not made and the total is exactly the 6000 added below.
        ImportWindowTest::SetUp();
        data_testing::makeAddressFile({});
        std::vector<std::vector<std::string>> records;
        // 10000 to 15999 are 6000 numbers, all of five digits, so the names sort as text in the
        // same order as the numbers.
        for (int n = 10000; n < 16000; ++n)
            records.push_back({"Name " + std::to_string(n), "", "Weg 1", "12345", "Ort"});
        rt::openFile(data::ADR, rt::access::SHARED_READ_WRITE);
        // One transaction takes in all the records, and the error code is checked once after the
        // commit.
        rt::beginTransaction(data::ADR);
        rt::addRecords(data::ADR, records);
        rt::commitTransaction(data::ADR);
        ASSERT_EQ(rt::errorCode(), 0) << rt::errorText();
        rt::closeFile(data::ADR);
    }
};

TEST_F(LongExport, CancelPartWayLeavesNoFileAndTheEarlierOneAsItWas)
{
    const std::filesystem::path target = folder() / "lang.csv";
    data_testing::writeBytes(target, "earlier\n");
    // Set up before the window opens, so that the progress window's timer is held from its start.
    // The export then moves on only when the test calls tick().
    report_testing::TimerGate gate("EXPORTADDRESSES$PROGRESSWINDOW");
    open();
    exportTo(target);
    ASSERT_TRUE(answerMessageBox(rt::button::YES, "is there already"));
    QWidget* progress = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (progress = visibleWindow("EXPORTADDRESSES$PROGRESSWINDOW")) != nullptr; }));
    auto* done = progress->findChild<QLabel*>("?PROGRESS:PCTTEXT");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->text().toStdString(), "0 of 6000");
    // One tick exports 2000 records. The cancel below therefore comes with a third of the work
    // done and 4000 records still to go, however fast the machine is.
    gate.tick();
    ASSERT_TRUE(waitUntil([done] { return done->text().toStdString() == "2000 of 6000"; })) << done->text().toStdString();
    ASSERT_TRUE(settled());
    click(progress->findChild<QPushButton*>("?PROGRESS:CANCEL"));
    ASSERT_TRUE(answerMessageBox(rt::button::OK, "The export was cancelled: no file was written."));
    EXPECT_EQ(data_testing::fileBytes(target), "earlier\n");
    std::vector<std::string> beside;
    // Lists every name in the folder that contains "lang", so a partial file named after the
    // target would show up beside it.
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        if (entry.path().filename().string().find("lang") != std::string::npos)
            beside.push_back(entry.path().filename().string());
    EXPECT_EQ(beside, std::vector<std::string>{"lang.csv"}) << "nothing half-written beside it";
}

} // namespace
