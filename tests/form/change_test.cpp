// Changing an address through the form: written back only while the
// stored address is still the one the form started from; the retry
// question when another workstation changed it meanwhile.

#include "data/globals.h"
#include "runtime/windows/events.h"
#include "tests/data/other_workstation.h"
#include "tests/form/form_fixture.h"
#include "tests/support/gui.h"

#include <gtest/gtest.h>

namespace {

using data_testing::address;
using form_testing::FormTest;
using testing_support::answerMessageBox;
using testing_support::messageBoxes;
using testing_support::waitUntil;
namespace button = rt::button;

using Change = FormTest;

// Replaces the second address, Müller in the starting list, which must therefore have at least
// two. The list is taken by value, so the shared starting addresses stay as they are.
std::vector<data::AdrRecord> withSecond(std::vector<data::AdrRecord> addresses, data::AdrRecord changed)
{
    addresses[1] = std::move(changed);
    return addresses;
}

// type() adds at the end of a field, so the street is cleared first, while the name grows to
// "Müller, Jörg jun.". The new name still sorts second, so the expected list keeps its order.
TEST_F(Change, TheFormShowsTheAddressAndWritesBackWhatIsEdited)
{
    startForm(data::REQUEST_CHANGE, "Müller, Jörg");
    ASSERT_NE(formWindow(), nullptr);
    EXPECT_EQ(entry("?ADR:STRASSE")->text().toStdString(), "Hauptstraße 12");
    entry("?ADR:STRASSE")->clear();
    type("?ADR:STRASSE", "Marienplatz 1");
    type("?ADR:NAME", " jun.");
    press("?OK");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(response(), data::RESPONSE_COMPLETED);
    const auto changed = address("Müller, Jörg jun.", "", "Marienplatz 1", "80331", "München");
    EXPECT_EQ(stored(), withSecond(startingAddresses(), changed));
    // The caller finds the edited address in the record buffer too, not only in the file.
    EXPECT_EQ(bufferAfter(), changed);
}

// An unchanged form still counts as completed rather than cancelled, and no question or error may
// show up.
TEST_F(Change, OkWithoutEditingStoresTheSameAddress)
{
    startForm(data::REQUEST_CHANGE, "Müller, Jörg");
    ASSERT_NE(formWindow(), nullptr);
    press("?OK");
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(messageBoxes().empty());
    EXPECT_EQ(response(), data::RESPONSE_COMPLETED);
    EXPECT_EQ(stored(), startingAddresses());
}

// Cancelling with an edit pending asks first. Yes takes the way of OK: the response is completed
// and "2. Stock" is stored as "2. Stock links".
TEST_F(Change, CancelAfterEditingAsksAndYesSavesAfterAll)
{
    startForm(data::REQUEST_CHANGE, "Zeller, Otto");
    type("?ADR:ZUSATZ", " links");
    press("?CANCEL");
    ASSERT_TRUE(answerMessageBox(button::YES, "Wollen Sie die Änderungen speichern?"));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(response(), data::RESPONSE_COMPLETED);
    EXPECT_EQ(stored()[2], address("Zeller, Otto", "2. Stock links", "Am Bach 1", "6020", "Innsbruck"));
}

// Each answer stands for one failed attempt to write, so {YES, NO} means two attempts.
struct RetryCase {
    const char* name;
    std::vector<int> retryAnswers; // to "try again?", in turn
    bool formStaysOpen;
};

class ChangedElsewhere : public FormTest, public ::testing::WithParamInterface<RetryCase> {};

// The user edits the town while the other process changes the street. The stored address then no
// longer matches the copy the form started from, and since a retry does not renew that copy, Yes
// only leads to the same two boxes again.
TEST_P(ChangedElsewhere, IsReportedAndEveryRetryFailsAgainstTheSameSavedCopy)
{
    startForm(data::REQUEST_CHANGE, "Berger, Anna");
    type("?ADR:ORT", "-Neustadt");
    // Another workstation, a process of its own, changes the address meanwhile.
    data_testing::otherProcess()->change("Berger, Anna", "STRASSE", "Birkenweg 9");
    press("?OK");
    for (int answer : GetParam().retryAnswers) {
        ASSERT_TRUE(answerMessageBox(button::OK, "Möglicher Grund: Record Changed by Another Station."));
        ASSERT_TRUE(answerMessageBox(answer, "Ein Fehler beim Ändern des Records ist aufgetreten. Nochmals probieren?"));
    }
    // The town is plain "Dresden": the user's "-Neustadt" must not reach the file in any of the
    // cases.
    const auto otherVersion = address("Berger, Anna", "bei Huber", "Birkenweg 9", "01067", "Dresden");
    // Only Cancel leads back to the form, with the name focused. The other answers close it, so
    // there is no window to look at and the closing question comes by itself.
    if (GetParam().formStaysOpen) {
        ASSERT_TRUE(waitUntil([this] { return entry("?ADR:NAME")->hasFocus(); }));
        EXPECT_FALSE(ended());
        // Once redisplayed the form shows the other workstation's version.
        formWindow()->activateWindow();
        ASSERT_TRUE(waitUntil([this] { return entry("?ADR:STRASSE")->text() == "Birkenweg 9"; }));
        // Pressing Cancel brings the question that No brings directly, so all cases share the
        // steps below.
        press("?CANCEL");
    }
    // Closing with the other version in the buffer still asks about saving.
    ASSERT_TRUE(answerMessageBox(button::NO, "Wollen Sie die Änderungen speichern?"));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(response(), data::RESPONSE_CANCELLED);
    EXPECT_EQ(stored()[0], otherVersion) << "the other workstation's change stands";
}

// The last argument names each case in the test's output; googletest allows only letters, digits
// and underscores there, so the names have no blanks.
INSTANTIATE_TEST_SUITE_P(
    Answers, ChangedElsewhere,
    ::testing::Values(RetryCase{"NoCloses", {button::NO}, false},
                      RetryCase{"YesRetriesThenNo", {button::YES, button::NO}, false},
                      RetryCase{"CancelReturnsToTheForm", {button::CANCEL}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A deleted address gets another first message than a changed one, but the same offer to retry. No
// to both questions cancels, and two addresses left show that the write did not bring Zeller back.
TEST_F(Change, AnAddressDeletedElsewhereIsReportedWithTheFirstText)
{
    startForm(data::REQUEST_CHANGE, "Zeller, Otto");
    type("?ADR:PLZ", "1");
    data_testing::otherProcess()->remove("Zeller, Otto");
    press("?OK");
    ASSERT_TRUE(answerMessageBox(button::OK, "Dieser Record wurde inzwischen verändert."));
    ASSERT_TRUE(answerMessageBox(button::NO, "Nochmals probieren?"));
    ASSERT_TRUE(answerMessageBox(button::NO, "Wollen Sie die Änderungen speichern?"));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(response(), data::RESPONSE_CANCELLED);
    EXPECT_EQ(stored().size(), 2u);
}

} // namespace
