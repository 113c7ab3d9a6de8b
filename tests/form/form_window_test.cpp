// The form window itself: what it shows for each request, its fonts, its
// prompts as the entries' names and mnemonics, the order of the focus; a
// request it does not know; and another thread going on while the form
// waits for an answer.

#include "data/adr.h"
#include "data/adr_file.h"
#include "data/globals.h"
#include "definitions/updateproc_formwindow.h"
#include "runtime/windows/events.h"
#include "runtime/files/keyed_file.h"
#include "runtime/threads/threads.h"
#include "runtime/windows/window.h"
#include "runtime/windows/window_impl.h"
#include "tests/form/form_fixture.h"
#include "tests/support/frame_thread.h"
#include "tests/support/gui.h"
#include "tests/support/test_frame.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

using data_testing::address;
using form_testing::FormTest;
using testing_support::answerMessageBox;
using testing_support::messageBoxes;
using testing_support::visibleWindow;
using testing_support::waitUntil;
using testing_support::windowsSettled;
namespace button = rt::button;

// The entries in the order in which Tab visits them. The prompt test pairs entries[k] with
// names[k], so index 0 has to stay the name with "Name:" and index 3 the postal code with "PLZ:";
// a reordering here has to be made there too.
const char* const entries[] = {"?ADR:NAME", "?ADR:ZUSATZ", "?ADR:STRASSE", "?ADR:PLZ", "?ADR:ORT"};

using FormWindow = FormTest;

// One request and the text its ?ACTIONMESSAGE label must show. The name ends the generated test's
// name, where GoogleTest takes only letters, digits and underscores.
struct ActionCase {
    const char* name;
    int request;
    const char* actionLine;
};

class ActionLine : public FormTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ActionLine, SaysWhatOkWillDo)
{
    startForm(GetParam().request, "Berger, Anna");
    QWidget* form = formWindow();
    ASSERT_NE(form, nullptr);
    auto* line = form->findChild<QLabel*>("?ACTIONMESSAGE");
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(waitUntil([&] { return line->text() == GetParam().actionLine; }));
    EXPECT_EQ(form->windowTitle(), "Update Record ...");
}

INSTANTIATE_TEST_SUITE_P(Requests, ActionLine,
                         ::testing::Values(ActionCase{"Insert", data::REQUEST_INSERT, "Record will be Added"},
                                           ActionCase{"Change", data::REQUEST_CHANGE, "Record will be Changed"},
                                           ActionCase{"Unknown", 7, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormWindow, EveryControlIsArial10BoldAndTheFormHasItsSize)
{
    startForm(data::REQUEST_INSERT);
    QWidget* form = formWindow();
    ASSERT_NE(form, nullptr);
    int controls = 0;
    // findChildren goes down through all levels and also returns widgets that Qt builds inside
    // others, so only those carrying an "equate" property count as controls.
    for (QWidget* control : form->findChildren<QWidget*>()) {
        if (!control->property("equate").isValid())
            continue;
        ++controls;
        EXPECT_EQ(control->font().family(), "Arial") << control->objectName().toStdString();
        EXPECT_EQ(control->font().pointSize(), 10) << control->objectName().toStdString();
        EXPECT_EQ(control->font().weight(), QFont::Bold) << control->objectName().toStdString();
    }
    // Without this count the font checks would pass on a form where no widget had an equate.
    EXPECT_EQ(controls, 15); // the 13 of the form, Print Label and Print Envelope
    const rt::DialogUnits units = rt::DialogUnits::of(QApplication::font());
    EXPECT_EQ(form->size(), QSize(units.across(290), units.down(128)));
}

TEST_F(FormWindow, PromptsAndEntriesHoldTheirTextInTheFontTheyShow)
{
    startForm(data::REQUEST_CHANGE, "Müller, Jörg");
    QWidget* form = formWindow();
    ASSERT_NE(form, nullptr);
    // Each entry with the number of characters it must have room for: for the postal code, the
    // width of "00000" in the entry's own font is the least its field may have.
    const std::pair<const char*, int> pictures[] = {
        {"?ADR:NAME", 40}, {"?ADR:ZUSATZ", 30}, {"?ADR:STRASSE", 40}, {"?ADR:PLZ", 5}, {"?ADR:ORT", 25}};
    for (const auto& [equate, characters] : pictures) {
        QLineEdit* field = entry(equate);
        const QFontMetrics metrics(field->font());
        EXPECT_GE(field->width(), metrics.horizontalAdvance(QString(characters, QLatin1Char('0'))))
            << equate;
        EXPECT_LE(field->geometry().right(), form->width()) << equate;
    }
    for (QLabel* prompt : form->findChildren<QLabel*>()) {
        const QFontMetrics metrics(prompt->font());
        // The "&" only marks the mnemonic and is not drawn, so it is taken out before measuring;
        // text() returns a copy, and the label keeps its own.
        EXPECT_GE(prompt->width(), metrics.horizontalAdvance(prompt->text().remove('&')))
            << prompt->objectName().toStdString();
    }
}

TEST_F(FormWindow, PromptsNameTheirEntriesAndTheirMnemonicsLeadThere)
{
    startForm(data::REQUEST_INSERT);
    QWidget* form = formWindow();
    ASSERT_NE(form, nullptr);
    const char* names[] = {"Name:", "Zusatz:", "Strasse:", "PLZ:", "Ort:"};
    for (int k = 0; k < 5; ++k) {
        // When an entry has no accessible name of its own, Qt falls back on the text of the label
        // whose buddy it is, without the "&".
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(entry(entries[k]));
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), names[k]);
    }
    // The keys below go to whatever widget has the focus, so the first must not be sent before one
    // has it.
    ASSERT_TRUE(waitUntil([this] { return entry("?ADR:NAME")->hasFocus(); })) << "the cursor starts in the name";
    // The name comes last because the focus starts there: tried first, Alt+N would pass without
    // moving anything. In this order each key has to move the focus, from the name to the street,
    // the postal code, the town and back to the name.
    const std::pair<Qt::Key, const char*> mnemonics[] = {
        {Qt::Key_S, "?ADR:STRASSE"}, {Qt::Key_P, "?ADR:PLZ"}, {Qt::Key_O, "?ADR:ORT"}, {Qt::Key_N, "?ADR:NAME"}};
    for (const auto& [key, target] : mnemonics) {
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        EXPECT_TRUE(waitUntil([&] { return entry(target)->hasFocus(); })) << target;
    }
}

TEST_F(FormWindow, TabGoesThroughTheEntriesAndButtonsInTheirOrder)
{
    startForm(data::REQUEST_INSERT);
    ASSERT_TRUE(waitUntil([this] { return entry("?ADR:NAME")->hasFocus(); }));
    std::vector<QString> order;
    // Six steps from the name, which is where the focus starts and so is not in the list: four
    // more entries, then OK and Cancel.
    for (int k = 0; k < 6; ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(order, (std::vector<QString>{"?ADR:ZUSATZ", "?ADR:STRASSE", "?ADR:PLZ", "?ADR:ORT", "?OK", "?CANCEL"}));
}

TEST_F(FormWindow, EnterInAnEntrySavesAsOkDoes)
{
    startForm(data::REQUEST_INSERT);
    type("?ADR:NAME", "Enter, Emil");
    QTest::keyClick(entry("?ADR:NAME"), Qt::Key_Return);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(response(), data::RESPONSE_COMPLETED);
    EXPECT_EQ(stored().back(), address("Enter, Emil"));
}

TEST_F(FormWindow, AnUnknownRequestSavesNothingAndOnlyCancelOrCloseLeave)
{
    startForm(7, "Berger, Anna");
    // A changed entry, so that the missing question after Cancel cannot be put down to there being
    // nothing to save.
    type("?ADR:NAME", "X");
    press("?OK");
    // Nothing happening cannot be waited for, so the windows are left to settle first; checked at
    // once, ended() could be false merely because the form had not reacted yet.
    ASSERT_TRUE(windowsSettled());
    EXPECT_FALSE(ended());
    EXPECT_TRUE(messageBoxes().empty());
    press("?CANCEL");
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(messageBoxes().empty()) << "no question about saving for a request that cannot save";
    EXPECT_EQ(response(), data::RESPONSE_CANCELLED);
    EXPECT_EQ(stored(), startingAddresses());
}

// --- another procedure thread while the form waits ---

const rt::WindowDefinition OTHER = testing_support::windowWithButton("TEST$OTHER");
// Set by otherThread and read by the test. The count goes up after the record is copied, so once
// it is 1 otherRead is filled.
int otherPushes = 0;
data::AdrRecord otherRead;

// Reads the file into its own buffer on every push, as a list report would.
rt::Task<> otherThread()
{
    co_await data::borrowAdrFile();
    rt::Window window(OTHER);
    window.open();
    while (co_await window.accept()) {
        if (window.event() == rt::Event::Accepted) {
            // Starting over on each push makes every read return the first record by name; without
            // it a second push would read the one after.
            rt::setToStart(data::ADR.KEY_NAME);
            rt::readNext(data::ADR);
            otherRead = *data::ADR;
            ++otherPushes;
        }
    }
    window.close();
    co_await data::giveBackAdrFile();
}

TEST_F(FormWindow, AnotherThreadGoesOnWhileTheFormWaitsAndLeavesItsBufferAlone)
{
    startForm(data::REQUEST_CHANGE, "Zeller, Otto");
    // The text lands behind what is there: "Am Bach 1" becomes "Am Bach 1 (Hof)", as the last
    // check expects.
    type("?ADR:STRASSE", " (Hof)");
    closeByItsCloseBox();
    ASSERT_TRUE(waitUntil([] { return !messageBoxes().empty(); }));
    rt::start(otherThread, 25000);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("TEST$OTHER") != nullptr; }));
    auto* push = visibleWindow("TEST$OTHER")->findChild<QPushButton*>("?PUSH");
    QTest::mouseClick(push, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return otherPushes == 1; })) << "the other thread's window is usable";
    // The other thread read record 0 while the form is changing record 2. Were the buffer shared,
    // the save after Yes would start from the wrong address, and the check of stored()[2] with its
    // untouched fields would fail.
    EXPECT_EQ(otherRead, startingAddresses()[0]);

    ASSERT_TRUE(answerMessageBox(button::YES, "Wollen Sie die Änderungen speichern?"));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(response(), data::RESPONSE_COMPLETED);
    EXPECT_EQ(stored()[2], address("Zeller, Otto", "2. Stock", "Am Bach 1 (Hof)", "6020", "Innsbruck"));
}

// --- the frame closing while the form is open ---



TEST_F(FormWindow, AFormWithUnsavedInputCanKeepTheFrameOpen)
{
    rt::start(testing_support::frameThread, 25000);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("TEST$FRAME") != nullptr; }));
    startForm(data::REQUEST_INSERT);
    type("?ADR:NAME", "Offen, Olga");

    // Closing the frame makes the open form ask about its input, and the answer decides for both:
    // Cancel keeps form and frame, Yes saves and lets the frame close.
    visibleWindow("TEST$FRAME")->close();
    ASSERT_TRUE(answerMessageBox(button::CANCEL, "Wollen Sie die Änderungen speichern?"));
    ASSERT_TRUE(windowsSettled());
    EXPECT_FALSE(ended());
    EXPECT_FALSE(testing_support::frameEnded()) << "the form kept itself open, and the frame with it";
    EXPECT_EQ(entry("?ADR:NAME")->text().toStdString(), "Offen, Olga");

    // Once more, answered Yes: the form saves, and the frame goes on closing.
    visibleWindow("TEST$FRAME")->close();
    ASSERT_TRUE(answerMessageBox(button::YES, "Wollen Sie die Änderungen speichern?"));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(response(), data::RESPONSE_COMPLETED);
    EXPECT_TRUE(waitUntil([] { return testing_support::frameEnded(); })) << "the frame stayed after the save";
    EXPECT_EQ(stored().back(), address("Offen, Olga"));
}

// The frame closed with unsaved input, the question answered Cancel: the
// user stays in the form, and a later OK closes only the form.
TEST_F(FormWindow, AFrameCloseGivenUpInTheFormIsNotCarriedOutByALaterSave)
{
    rt::start(testing_support::frameThread, 25000);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("TEST$FRAME") != nullptr; }));
    startForm(data::REQUEST_INSERT);
    type("?ADR:NAME", "Offen, Olga");
    visibleWindow("TEST$FRAME")->close();
    ASSERT_TRUE(answerMessageBox(button::CANCEL, "Wollen Sie die Änderungen speichern?"));
    ASSERT_TRUE(windowsSettled());
    press("?OK");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(response(), data::RESPONSE_COMPLETED);
    // The form has ended by now, and a frame close still pending could be carried out only after
    // that, so the windows settle before the frame is checked.
    ASSERT_TRUE(windowsSettled());
    EXPECT_FALSE(testing_support::frameEnded()) << "a close the user gave up came back";
}

} // namespace
