// Adding an address through the form: what is typed is what is stored,
// the question when the form is closed with unsaved input, an add that
// fails and one that then succeeds.

#include "data/globals.h"
#include "runtime/windows/events.h"
#include "runtime/files/keyed_file.h"
#include "tests/data/other_workstation.h"
#include "tests/form/form_fixture.h"
#include "tests/support/gui.h"

#include <gtest/gtest.h>

namespace {

using data_testing::address;
using form_testing::FormTest;
using form_testing::with;
using testing_support::answerMessageBox;
using testing_support::messageBoxes;
using testing_support::waitUntil;
namespace button = rt::button;

using Insert = FormTest;

TEST_F(Insert, WhatIsTypedInEveryFieldIsStored)
{
    startForm(data::REQUEST_INSERT);
    type("?ADR:NAME", "Huber, Xaver");
    type("?ADR:ZUSATZ", "c/o Maier");
    type("?ADR:STRASSE", "Gartenstraße 7");
    // The leading zero must survive: the postal code is compared as "04109", and a step through a
    // number would turn it into 4109.
    type("?ADR:PLZ", "04109");
    type("?ADR:ORT", "Leipzig");
    press("?OK");
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(messageBoxes().empty());
    EXPECT_EQ(response(), data::RESPONSE_COMPLETED);
    const auto added = address("Huber, Xaver", "c/o Maier", "Gartenstraße 7", "04109", "Leipzig");
    // The whole list is compared, so the test also fails when the add changes another address or
    // stores the new one twice.
    EXPECT_EQ(stored(), with(startingAddresses(), added));
    EXPECT_EQ(bufferAfter(), added) << "the caller finds the address as stored";
}

TEST_F(Insert, NothingTypedAddsABlankAddress)
{
    startForm(data::REQUEST_INSERT);
    ASSERT_NE(formWindow(), nullptr);
    press("?OK");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(response(), data::RESPONSE_COMPLETED);
    EXPECT_EQ(stored(), with(startingAddresses(), address("")));
}

TEST_F(Insert, TextLongerThanAFieldIsCutToItsWidthInCharacters)
{
    startForm(data::REQUEST_INSERT);
    // The name is cut after 40 characters, at "für Öl", which is 48 bytes in UTF-8 since its eight
    // umlauts and ß take two each; a limit counted in bytes would cut it sooner. Likewise "012345"
    // keeps five characters and the town 25.
    type("?ADR:NAME", "Ölmühle Äßling-Übersee Großhandel für Öle und Fette");
    type("?ADR:PLZ", "012345");
    type("?ADR:ORT", "Garmisch-Partenkirchen im schönen Oberbayern");
    // Read before OK is pressed, so the cut has to happen in the entry as the text is typed and
    // not only on saving.
    EXPECT_EQ(entry("?ADR:NAME")->text().toStdString(), "Ölmühle Äßling-Übersee Großhandel für Öl");
    press("?OK");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(stored().back(), address("Ölmühle Äßling-Übersee Großhandel für Öl", "", "", "01234",
                                       "Garmisch-Partenkirchen im"));
}

// One answer to the question and what must follow from it. For Cancel, added and response describe
// the end of the whole test, after the form has been left by its Cancel button and No.
struct CloseCase {
    const char* name;
    int answer; // to "save the changes?"
    bool added;
    int response;
};

class InsertThenClose : public FormTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(InsertThenClose, AsksWhetherToSaveWhatWasTyped)
{
    startForm(data::REQUEST_INSERT);
    type("?ADR:NAME", "Neu, Nina");
    closeByItsCloseBox();
    ASSERT_TRUE(answerMessageBox(GetParam().answer, "Wollen Sie die Änderungen speichern?"));
    // This answer does not end the form, so waitForEnd below would fail unless the form is left
    // here. Its Cancel button asks the same question as the close box, and No then discards the
    // input.
    if (GetParam().answer == button::CANCEL) {
        // Back in the form, with the focus in the name and nothing lost.
        ASSERT_TRUE(waitUntil([this] { return entry("?ADR:NAME")->hasFocus(); }));
        EXPECT_EQ(entry("?ADR:NAME")->text().toStdString(), "Neu, Nina");
        EXPECT_FALSE(ended());
        press("?CANCEL");
        ASSERT_TRUE(answerMessageBox(button::NO, "Wollen Sie die Änderungen speichern?"));
    }
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(response(), GetParam().response);
    EXPECT_EQ(stored(), GetParam().added ? with(startingAddresses(), address("Neu, Nina")) : startingAddresses());
}

INSTANTIATE_TEST_SUITE_P(Answers, InsertThenClose,
                         ::testing::Values(CloseCase{"YesSaves", button::YES, true, data::RESPONSE_COMPLETED},
                                           CloseCase{"NoDiscards", button::NO, false, data::RESPONSE_CANCELLED},
                                           CloseCase{"CancelReturnsToTheForm", button::CANCEL, false,
                                                     data::RESPONSE_CANCELLED}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Insert, WithNothingTypedTheFormClosesWithoutAQuestion)
{
    startForm(data::REQUEST_INSERT);
    ASSERT_NE(formWindow(), nullptr);
    closeByItsCloseBox();
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(messageBoxes().empty());
    EXPECT_EQ(response(), data::RESPONSE_CANCELLED);
    EXPECT_EQ(stored(), startingAddresses());
}

TEST_F(Insert, AFailedAddKeepsTheFormAndItsInputUntilAnAddSucceeds)
{
    // Shortens the wait for a locked file, so that the add made against LockingWorkstation fails
    // soon.
    rt::setBusyTimeout(200);
    startForm(data::REQUEST_INSERT);
    type("?ADR:NAME", "Später, Paul");
    {
        // The lock lasts as long as this object, so the end of the block releases it; the second
        // OK has to stay outside the block to succeed.
        data_testing::LockingWorkstation other;
        press("?OK");
        ASSERT_TRUE(answerMessageBox(button::OK, "Fehler beim Zurückschreiben vom Satz.Fehler: "));
        ASSERT_TRUE(waitUntil([this] { return entry("?ADR:NAME")->hasFocus(); }));
        EXPECT_EQ(entry("?ADR:NAME")->text().toStdString(), "Später, Paul");
        EXPECT_FALSE(ended());
    }
    // Nothing is typed again, so the stored name shows that the form kept its input through the
    // failed add.
    press("?OK");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(response(), data::RESPONSE_COMPLETED);
    EXPECT_EQ(stored(), with(startingAddresses(), address("Später, Paul")));
}

} // namespace
