// The update form saving while the server is gone: stopped hard, or its
// process for our connection stalled. The save fails with the message for
// a write within the bound, nothing of it is stored, the form keeps what
// the user typed, and once the server answers again a retry saves it.

#include "data/globals.h"
#include "runtime/windows/events.h"
#include "tests/form/form_fixture.h"
#include "tests/server_gui/server_gui_fixture.h"
#include "tests/support/gui.h"

namespace server_gui {
namespace {

using data_testing::address;
using testing_support::waitUntil;
namespace button = rt::button;

const std::string CHANGED_MEANWHILE = "Dieser Record wurde inzwischen verändert.";
const std::string TRY_AGAIN = "Ein Fehler beim Ändern des Records ist aufgetreten. Nochmals probieren?";

struct Case {
    Fault fault;
    int answer; // to "try again?" once the server answers again
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.fault.name << (c.answer == button::YES ? "ThenYes" : "ThenCancel");
}

class ASaveWhileTheServerIsGone : public OnServer<form_testing::FormTest>, public ::testing::WithParamInterface<Case> {
};

TEST_P(ASaveWhileTheServerIsGone, FailsWithItsMessageKeepsWhatWasTypedAndSavesOnceItIsBack)
{
    const Case& c = GetParam();
    putAddressesOnServer(startingAddresses(), "workstation");
    startForm(data::REQUEST_CHANGE, "Müller, Jörg");
    ASSERT_NE(formWindow(), nullptr);
    type("?ADR:STRASSE", " b");
    ASSERT_TRUE(c.fault.fail("workstation"));

    const Stopwatch clock;
    press("?OK");
    QMessageBox* failed = boxSaying(CHANGED_MEANWHILE);
    ASSERT_NE(failed, nullptr) << "no message for the failed write";
    noteOutcome(std::string(c.fault.name) + " message", failed->text().toStdString() + " after " +
                                                            std::to_string(clock.seconds()) + " s");
    ASSERT_TRUE(testing_support::answerMessageBox(button::OK, CHANGED_MEANWHILE));
    ASSERT_NE(boxSaying(TRY_AGAIN), nullptr);
    EXPECT_FALSE(ended());

    ASSERT_TRUE(c.fault.recover()) << server().failure();
    const auto typed = address("Müller, Jörg", "", "Hauptstraße 12 b", "80331", "München");
    const auto storedMeanwhile = storedOnServer();
    ASSERT_EQ(storedMeanwhile.size(), startingAddresses().size());
    EXPECT_EQ(storedMeanwhile[1], storedLine(startingAddresses()[1])) << "nothing of the failed save is stored";
    ASSERT_TRUE(testing_support::answerMessageBox(c.answer, TRY_AGAIN));
    if (c.answer == button::CANCEL) {
        // Back in the form, which still shows what was typed.
        ASSERT_TRUE(waitUntil([this] { return entry("?ADR:NAME")->hasFocus(); }));
        EXPECT_EQ(entry("?ADR:STRASSE")->text().toStdString(), "Hauptstraße 12 b");
        press("?OK");
    }
    ASSERT_TRUE(waitUntil([this] { return ended(); }, PATIENCE)) << "the retry did not end the form";
    EXPECT_EQ(response(), data::RESPONSE_COMPLETED);
    EXPECT_EQ(bufferAfter(), typed);
    std::vector<std::string> expected;
    for (const auto& record : startingAddresses())
        expected.push_back(storedLine(record));
    expected[1] = storedLine(typed);
    EXPECT_EQ(storedOnServer(), expected);
}

INSTANTIATE_TEST_SUITE_P(Faults, ASaveWhileTheServerIsGone,
                         ::testing::Values(Case{STOPPED_HARD, button::YES}, Case{STOPPED_HARD, button::CANCEL},
                                           Case{STALLED, button::YES}),
                         [](const auto& info) {
                             return std::string(info.param.fault.name) +
                                    (info.param.answer == button::YES ? "ThenYes" : "ThenCancel");
                         });

} // namespace
} // namespace server_gui
