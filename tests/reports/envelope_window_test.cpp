// The envelope chooser, opened from the Report menu of the program's frame
// and driven on its real widgets: what assistive technology reads of every
// choice, the drawing with the first chosen address, a size of one's own
// refused until it can be an envelope, and OK that prints the chosen
// addresses one envelope a page and keeps the choice for next time.

#include "choice/current_choice.h"
#include "runtime/catalogue/catalogue.h"
#include "runtime/catalogue/envelopes.h"
#include "tests/reports/pdf_reading.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/gui.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using report_testing::FrameTest;
using testing_support::waitUntil;
using testing_support::windowsSettled;

// The letter after a single "&", lower case; empty without one.
QString mnemonicOf(const QString& text)
{
    // Only the first ampersand is looked at. Qt draws a doubled one as a plain "&", so that gives
    // no letter, and neither does one at the very end; "&Envelopes..." gives "e".
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < text.size() && text[at + 1] != QLatin1Char('&') ? text.mid(at + 1, 1).toLower()
                                                                               : QString();
}

// Every helper looks its widget up again by object name instead of keeping a pointer, because the
// chooser closes on OK and is opened a second time within one test.
class EnvelopeWindow : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // Anna comes first in the whole file and Berta first among the two in München, so the name
        // in the drawing shows whether a choice was applied. The file is made before the frame
        // starts.
        data_testing::makeAddressFile(
            {data_testing::address("Anna Alt", "", "Amselweg 1", "01067", "Dresden"),
             data_testing::address("Berta Bach", "c/o Firma Bach", "Birkenweg 2", "80331", "München"),
             data_testing::address("Carla Clausen", "", "Cedernweg 3", "80333", "München")});
        startFrame();
    }
    // The expectations here do not stop the test, since a function that returns a value cannot use
    // the ASSERT macros. A caller gets null if no chooser came up.
    QWidget* openChooser()
    {
        choose("?ENVELOPESITEM");
        EXPECT_TRUE(waitUntil([this] { return chooser() && chooser()->isVisible(); }));
        EXPECT_TRUE(windowsSettled());
        return chooser();
    }
    // Null while no chooser exists, which the last test uses to learn that OK has closed it.
    QWidget* chooser() const { return frame->findChild<QWidget*>("ENVELOPES$CHOOSERWINDOW"); }
    // The chooser must be open, as its pointer is used unchecked. A wrong name or widget type
    // gives null.
    template <class Widget>
    Widget* control(const char* equate) const
    {
        return chooser()->findChild<Widget*>(equate);
    }
    std::string status() const { return control<QLabel>("?STATUS")->text().toStdString(); }
    std::string drawing() const { return control<QWidget>("?DRAWING")->accessibleDescription().toStdString(); }
    // Setting the index in code does not make Qt emit activated, which stands for a choice by the
    // user, so it is emitted by hand. This overload hides the menu's choose of the base class
    // until the using declaration brings it back.
    void choose(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
        ASSERT_TRUE(windowsSettled());
    }
    using FrameTest::choose;
    // Goes through real key events, so the line reacts as it does to a user. The old text is
    // selected and deleted first, otherwise "235" would be added to the "120" typed before it.
    void type(const char* equate, const QString& text)
    {
        QLineEdit* line = control<QLineEdit>(equate);
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
        ASSERT_TRUE(windowsSettled());
    }
    static std::string nameOf(QWidget* widget)
    {
        // A widget without an accessible interface gives an empty name, so the comparison fails
        // with a message instead of crashing on null.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(QAccessible::Name).toStdString() : std::string();
    }
};

TEST_F(EnvelopeWindow, TheEntryHasItsOwnMnemonicAndEveryChoiceIsNamedForAssistiveTechnology)
{
    QAction* item = entry("?ENVELOPESITEM");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().toStdString(), "&Envelopes...");
    // No other entry of the Report menu answers to E.
    for (QAction* other : entry("?REPORTMENU")->menu()->actions()) {
        if (other != item) {
            EXPECT_FALSE(other->text().contains("&E", Qt::CaseInsensitive)) << other->text().toStdString();
        }
    }

    QWidget* window = openChooser();
    ASSERT_NE(window, nullptr);
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(window->parentWidget()), nullptr) << "a window inside the frame";
    // The title is read from the parent because the frame's inner window wraps the chooser.
    EXPECT_EQ(window->parentWidget()->windowTitle().toStdString(), "Envelopes");
    for (const auto& [equate, prompt] : {std::pair{"?OWNNAME", "Own name:"}, std::pair{"?OWNWIDTH", "Width (mm):"},
                                         std::pair{"?OWNHEIGHT", "Height (mm):"}, std::pair{"?SENDER", "Sender:"}})
        EXPECT_EQ(nameOf(control<QLineEdit>(equate)), prompt) << equate;
    // A drop-down choice reads its value as its name; its prompt labels it.
    for (const auto& [equate, prompt] :
         {std::pair{"?ENVELOPE", "Envelope:"}, std::pair{"?FONTSIZE", "Font size (points):"}}) {
        QAccessibleInterface* choice = QAccessible::queryAccessibleInterface(control<QComboBox>(equate));
        ASSERT_NE(choice, nullptr);
        // Each relation pairs the interface of the related widget with the kind of relation, so
        // first is the label itself. The size is asserted before front() is used.
        const auto labels = choice->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << equate;
        EXPECT_EQ(labels.front().first->text(QAccessible::Name).toStdString(), prompt);
    }
    EXPECT_EQ(nameOf(control<QCheckBox>("?SENDERSHOWN")), "Sender's line above the address");
    EXPECT_EQ(nameOf(control<QPushButton>("?OK")), "OK");
    EXPECT_EQ(nameOf(control<QPushButton>("?CANCEL")), "Cancel");
    EXPECT_EQ(nameOf(control<QWidget>("?DRAWING")), "Drawing of the envelope");
    // Alt and a letter reach each control once, and never a menu of the
    // frame around the window instead.
    QString menuLetters;
    for (QAction* menu : frame->menuBar()->actions())
        menuLetters += mnemonicOf(menu->text());
    QString taken;
    // The search goes through all levels of the window. Widgets that are neither labels nor
    // buttons leave the text empty and drop out below.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        const QString letter = mnemonicOf(text);
        // An empty string counts as contained in every string, so without this skip each widget
        // lacking a letter would fail both checks that follow.
        if (letter.isEmpty())
            continue;
        EXPECT_FALSE(menuLetters.contains(letter)) << text.toStdString();
        EXPECT_FALSE(taken.contains(letter)) << text.toStdString();
        taken += letter;
    }
    // The loop finds only clashes; a control that lost its letter would pass it unseen. The exact
    // count catches that.
    EXPECT_EQ(taken.size(), 7) << taken.toStdString();

    QStringList offered;
    for (int i = 0; i < control<QComboBox>("?ENVELOPE")->count(); ++i)
        offered << control<QComboBox>("?ENVELOPE")->itemText(i);
    // Joining the entries checks their number, order and wording in one comparison.
    EXPECT_EQ(offered.join('|').toStdString(), "DL|C6|C5|C4|#10|Monarch|Own size");
    QStringList sizes;
    for (int i = 0; i < control<QComboBox>("?FONTSIZE")->count(); ++i)
        sizes << control<QComboBox>("?FONTSIZE")->itemText(i);
    EXPECT_EQ(sizes.join('|').toStdString(), "10|11|12");
}

TEST_F(EnvelopeWindow, TheDrawingShowsTheFirstAddressOfTheChoiceAndFollowsTheEnvelope)
{
    choice::AddressChoice munich;
    munich.city = "München";
    // The choice is made before the chooser opens. It leaves out Anna in Dresden, so the drawing
    // has to name Berta.
    choice::choose(munich);
    openChooser();
    EXPECT_EQ(control<QComboBox>("?ENVELOPE")->currentText().toStdString(), "DL");
    EXPECT_NE(drawing().find("Envelope DL, 220 × 110 mm, with the address of Berta Bach"), std::string::npos)
        << drawing();
    EXPECT_NE(status().find("reading zone"), std::string::npos) << status();
    EXPECT_NE(status().find("PDF files take envelopes long edge first, face up"), std::string::npos) << status();
    // The new envelope changes more than its name: the size is now given in inches, and the status
    // speaks of a read area where it spoke of a reading zone.
    choose(control<QComboBox>("?ENVELOPE"), "#10");
    EXPECT_NE(drawing().find("Envelope #10, 9.5 × 4.125 in"), std::string::npos) << drawing();
    EXPECT_NE(status().find("read area"), std::string::npos) << status();
    // The own size's entries take input only while it is chosen.
    EXPECT_FALSE(control<QLineEdit>("?OWNNAME")->isEnabled());
    EXPECT_FALSE(control<QLineEdit>("?SENDER")->isEnabled()) << "until the sender's line is asked for";
    control<QCheckBox>("?SENDERSHOWN")->click();
    ASSERT_TRUE(windowsSettled());
    EXPECT_TRUE(control<QLineEdit>("?SENDER")->isEnabled());
}

TEST_F(EnvelopeWindow, AnOwnSizeIsRefusedUntilItCanBeAnEnvelopeAndOkPrintsTheChoiceAndKeepsIt)
{
    // No choice of addresses is made here, so all three records count: Anna is in the drawing and
    // the PDF has three pages.
    openChooser();
    choose(control<QComboBox>("?ENVELOPE"), "Own size");
    EXPECT_TRUE(control<QLineEdit>("?OWNNAME")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("?OK")->isEnabled()) << "no size yet";
    type("?OWNNAME", "Vereinspost");
    type("?OWNWIDTH", "120");
    type("?OWNHEIGHT", "80");
    // 120 lies below the least width of 140, so the status gives the permitted range and OK stays
    // disabled. 235 by 125 is then accepted.
    EXPECT_NE(status().find("140 to 400 mm wide"), std::string::npos) << status();
    EXPECT_FALSE(control<QPushButton>("?OK")->isEnabled());
    type("?OWNWIDTH", "235");
    type("?OWNHEIGHT", "125");
    EXPECT_TRUE(control<QPushButton>("?OK")->isEnabled()) << status();
    EXPECT_NE(drawing().find("Envelope Vereinspost, 235 × 125 mm, with the address of Anna Alt"), std::string::npos)
        << drawing();
    // The box has to be ticked before the sender is typed, since the line is disabled until then
    // and a disabled line takes no keys.
    control<QCheckBox>("?SENDERSHOWN")->click();
    ASSERT_TRUE(windowsSettled());
    type("?SENDER", "Verein e.V., Postfach 1, 01001 Dresden");
    choose(control<QComboBox>("?FONTSIZE"), "12");

    QTest::mouseClick(control<QPushButton>("?OK"), Qt::LeftButton);
    // Printing and closing both happen after the click returns, so each is waited for; the file
    // gets the longer limit.
    ASSERT_TRUE(waitUntil([this] { return !pdfFiles().empty(); }, 30000));
    ASSERT_TRUE(waitUntil([this] { return !chooser(); }));
    const report_testing::PdfFacts facts = report_testing::pdfFacts(pdfFiles().front());
    EXPECT_EQ(facts.pages, 3) << "one envelope an address";
    EXPECT_NEAR(facts.width, 235, 0.5);
    EXPECT_NEAR(facts.height, 125, 0.5);
    // rfind with position 0 tests only how the name begins, which leaves the rest of the file's
    // name open.
    EXPECT_EQ(pdfFiles().front().filename().string().rfind("Envelopes Vereinspost ", 0), 0u);
    bool senderSeen = false;
    // Looking on page 3 shows that the sender's line is repeated down to the last envelope. None
    // of the three addresses contains "Postfach", so the word can come only from the sender.
    for (const report_testing::PdfWord& word : report_testing::pdfWords(pdfFiles().front()))
        senderSeen = senderSeen || (word.page == 3 && word.text == "Postfach");
    EXPECT_TRUE(senderSeen);

    const rt::KeptEnvelopeChoice kept = rt::keptEnvelopeChoice();
    // The kept value is a key of its own, not the text "Own size" that the drop-down shows. The
    // own size is asserted to be there before its fields are read.
    EXPECT_EQ(kept.envelope, "own");
    ASSERT_TRUE(kept.own);
    EXPECT_EQ(kept.own->name, "Vereinspost");
    EXPECT_EQ(kept.own->width, 235);
    EXPECT_EQ(kept.sender, "Verein e.V., Postfach 1, 01001 Dresden");
    EXPECT_TRUE(kept.senderShown);
    EXPECT_EQ(kept.fontSize, 12);
    // Proposed next time.
    openChooser();
    // The second chooser has to turn the kept key back into its entry and fill in the rest without
    // any input.
    EXPECT_EQ(control<QComboBox>("?ENVELOPE")->currentText().toStdString(), "Own size");
    EXPECT_EQ(control<QLineEdit>("?OWNNAME")->text().toStdString(), "Vereinspost");
    EXPECT_TRUE(control<QCheckBox>("?SENDERSHOWN")->isChecked());
    EXPECT_EQ(control<QComboBox>("?FONTSIZE")->currentText().toStdString(), "12");
}

} // namespace
