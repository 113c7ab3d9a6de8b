// The update form saving, adding or deleting while the server is gone:
// stopped hard, or its process for our connection stalled. Each fails with
// its message for a write within the bound, nothing of it is stored (also
// once a stalled server process goes on), the form keeps what the user
// typed, and once the server answers again a retry does it, once.

#include "data/adr.h"
#include "data/globals.h"
#include "runtime/files/keyed_file.h"
#include "runtime/windows/events.h"
#include "tests/form/form_fixture.h"
#include "tests/server_gui/server_gui_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/gui.h"

#include <algorithm>
#include <csignal>

namespace server_gui {
namespace {

using data_testing::address;
using testing_support::waitUntil;
namespace button = rt::button;

const std::string CHANGED_MEANWHILE = "Dieser Record wurde inzwischen verändert.";
const std::string TRY_AGAIN = "Ein Fehler beim Ändern des Records ist aufgetreten. Nochmals probieren?";

// The answer picks one of two ways to the same stored result: YES retries straight from the
// question box, CANCEL goes back to the form, where OK has to be pressed again.
struct Case {
    Fault fault;
    int answer; // to "try again?" once the server answers again
};

// GoogleTest finds this through argument-dependent lookup and uses it to print a failing test's
// parameter, so it has to stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.fault.name << (c.answer == button::YES ? "ThenYes" : "ThenCancel");
}

using FormOnServer = OnServer<form_testing::FormTest>;

class ASaveWhileTheServerIsGone : public OnServer<form_testing::FormTest>, public ::testing::WithParamInterface<Case> {
};

// The fault comes between reading the address and saving it, and the server is back before the
// retry question is answered. The table can thus be read in between, when the failed save is over
// and the retry has not begun.
TEST_P(ASaveWhileTheServerIsGone, FailsWithItsMessageKeepsWhatWasTypedAndSavesOnceItIsBack)
{
    const Case& c = GetParam();
    // The name given here is the one fail() gets below; the two have to agree for the fault to hit
    // the form's connection.
    putAddressesOnServer(startingAddresses(), "workstation");
    startForm(data::REQUEST_CHANGE, "Müller, Jörg");
    ASSERT_NE(formWindow(), nullptr);
    // The typed text goes after the stored street: "Hauptstraße 12" becomes "Hauptstraße 12 b",
    // which the checks below expect.
    type("?ADR:STRASSE", " b");
    ASSERT_TRUE(c.fault.fail("workstation"));

    // Started before OK is pressed, so the noted time covers the whole wait from the save to its
    // message.
    const Stopwatch clock;
    press("?OK");
    QMessageBox* failed = boxSaying(CHANGED_MEANWHILE);
    ASSERT_NE(failed, nullptr) << "no message for the failed write";
    noteOutcome(std::string(c.fault.name) + " message", failed->text().toStdString() + " after " +
                                                            std::to_string(clock.seconds()) + " s");
    ASSERT_TRUE(testing_support::answerMessageBox(button::OK, CHANGED_MEANWHILE));
    // This second box is left open on purpose of order: answering it now would retry against a
    // server that is still gone.
    ASSERT_NE(boxSaying(TRY_AGAIN), nullptr);
    EXPECT_FALSE(ended());

    ASSERT_TRUE(c.fault.recover()) << server().failure();
    const auto typed = address("Müller, Jörg", "", "Hauptstraße 12 b", "80331", "München");
    // Read before the retry question is answered, since afterwards the typed street may rightly be
    // there. The size is asserted first because element 1 is then indexed.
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
    // Only the changed address differs from the start. Comparing the whole list also catches a
    // retry that touched another address or stored a second one.
    expected[1] = storedLine(typed);
    EXPECT_EQ(storedOnServer(), expected);
}

INSTANTIATE_TEST_SUITE_P(Faults, ASaveWhileTheServerIsGone,
                         ::testing::Values(Case{STOPPED_HARD, button::YES}, Case{STOPPED_HARD, button::CANCEL},
                                           Case{STALLED, button::YES}),
                         [](const auto& info) {
                             // STOPPED_HARD is used with both answers, so the fault's name alone
                             // would occur twice, and GoogleTest requires unique names within a
                             // suite.
                             return std::string(info.param.fault.name) +
                                    (info.param.answer == button::YES ? "ThenYes" : "ThenCancel");
                         });

class AnAddWhileTheServerIsGone : public OnServer<form_testing::FormTest>, public ::testing::WithParamInterface<Fault> {
};

// Unlike a failed change, a failed add is followed here by no retry question: after the message
// the focus is back on the name, and the second press of OK is the retry.
TEST_P(AnAddWhileTheServerIsGone, FailsWithItsMessageStoresNothingAndTheFormAddsItOnceItIsBack)
{
    putAddressesOnServer(startingAddresses(), "workstation");
    startForm(data::REQUEST_INSERT);
    ASSERT_NE(formWindow(), nullptr);
    type("?ADR:NAME", "Neu, Nina");
    // Only name and city are filled in, so the line expected in the table has its other three
    // fields empty.
    type("?ADR:ORT", "Ulm");
    // The form's connection is made when it borrows the file.
    ASSERT_TRUE(waitUntil([] { return server().backendOf("workstation") > 0; }));
    ASSERT_TRUE(GetParam().fail("workstation"));

    const Stopwatch clock;
    press("?OK");
    QMessageBox* failed = boxSaying("Fehler beim Zurückschreiben vom Satz.");
    ASSERT_NE(failed, nullptr) << "no message for the failed add";
    noteOutcome(std::string(GetParam().name) + " message",
                failed->text().toStdString() + " after " + std::to_string(clock.seconds()) + " s");
    ASSERT_TRUE(testing_support::answerMessageBox(button::OK));
    ASSERT_TRUE(waitUntil([this] { return entry("?ADR:NAME")->hasFocus(); }));
    EXPECT_FALSE(ended());

    // Once the server process has gone on and ended, nothing of the add is there.
    ASSERT_TRUE(GetParam().recover()) << server().failure();
    // A stalled process that goes on might still work on the add it had received. Counting before
    // it has ended could miss an address stored late.
    ASSERT_TRUE(waitUntil([] { return server().backendOf("workstation") == 0; }, PATIENCE));
    EXPECT_EQ(storedOnServer().size(), startingAddresses().size()) << "a failed add stored nothing";

    EXPECT_EQ(entry("?ADR:NAME")->text().toStdString(), "Neu, Nina");
    // Nothing is typed again: what gets added is what the form kept through the failure.
    press("?OK");
    ASSERT_TRUE(waitUntil([this] { return ended(); }, PATIENCE));
    EXPECT_EQ(response(), data::RESPONSE_COMPLETED);
    const auto stored = storedOnServer();
    // The count of 1 catches an add stored twice or not at all; the size below catches an extra
    // address with other contents.
    EXPECT_EQ(std::count(stored.begin(), stored.end(), storedLine(address("Neu, Nina", "", "", "", "Ulm"))), 1)
        << "added once";
    EXPECT_EQ(stored.size(), startingAddresses().size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, AnAddWhileTheServerIsGone, ::testing::Values(STOPPED_HARD, STALLED),
                         [](const auto& info) { return std::string(info.param.name); });

class ADeleteWhileTheServerIsGone : public OnServer<form_testing::FormTest>,
                                    public ::testing::WithParamInterface<Fault> {};

// The fault is made while the confirmation is open, so the record has been read and confirming it
// is what meets the missing server.
TEST_P(ADeleteWhileTheServerIsGone, FailsWithItsMessageDeletesNothingAndTheRetryDeletesOnceItIsBack)
{
    putAddressesOnServer(startingAddresses(), "workstation");
    startForm(data::REQUEST_DELETE, "Zeller, Otto");
    ASSERT_NE(boxSaying("Mit OK die Löschung bestätigen."), nullptr);
    ASSERT_TRUE(GetParam().fail("workstation"));

    const Stopwatch clock;
    ASSERT_TRUE(testing_support::answerMessageBox(button::OK, "Mit OK die Löschung bestätigen."));
    QMessageBox* failed = boxSaying("ist aufgetreten beim Löschen des Records aus der Datei Adressen.");
    ASSERT_NE(failed, nullptr) << "no message for the failed delete";
    noteOutcome(std::string(GetParam().name) + " message",
                failed->text().toStdString() + " after " + std::to_string(clock.seconds()) + " s");
    // The wording tells the two boxes apart: this message says "des Records", the question after
    // it "der Records".
    ASSERT_TRUE(testing_support::answerMessageBox(button::OK, "beim Löschen des Records"));
    ASSERT_NE(boxSaying("Ein Fehler beim Löschen der Records ist aufgetreten. Nochmals probieren?"), nullptr);

    ASSERT_TRUE(GetParam().recover()) << server().failure();
    ASSERT_TRUE(waitUntil([] { return server().backendOf("workstation") == 0; }, PATIENCE));
    EXPECT_EQ(storedOnServer().size(), startingAddresses().size()) << "a failed delete deleted nothing";
    ASSERT_TRUE(testing_support::answerMessageBox(button::YES, "Nochmals probieren?"));
    ASSERT_TRUE(waitUntil([this] { return ended(); }, PATIENCE));
    EXPECT_EQ(response(), data::RESPONSE_COMPLETED);
    // "Zeller, Otto" is the third starting address, so the first two must remain, unchanged and in
    // order.
    const std::vector<std::string> left = {storedLine(startingAddresses()[0]), storedLine(startingAddresses()[1])};
    EXPECT_EQ(storedOnServer(), left);
}

INSTANTIATE_TEST_SUITE_P(Faults, ADeleteWhileTheServerIsGone, ::testing::Values(STOPPED_HARD, STALLED),
                         [](const auto& info) { return std::string(info.param.name); });

// Another workstation, a process of its own, goes silent in the middle of
// its change of the address (its program stopped): the form's save meets
// its lock, shown as message 15 each time, until the server has ended the
// silent session; then the retry saves, and the silent change is gone.
TEST_F(FormOnServer, ASaveMeetingAWorkstationGoneSilentInItsChangeSavesOnceTheServerEndsIt)
{
    putAddressesOnServer(startingAddresses(), "workstation");
    const pid_t silent = testing_support::startChild([](const std::function<void()>& ready) {
        rt::openFile(data::ADR, rt::access::SHARED_READ_WRITE);
        data::ADR->NAME = "Müller, Jörg";
        rt::setToKey(data::ADR.KEY_NAME);
        rt::readNext(data::ADR);
        // The transaction is left open after the rewrite, with neither commit nor rollback, and
        // that keeps the address locked against the form.
        rt::beginTransaction(data::ADR);
        rt::rereadByPosition(data::ADR.KEY_NAME, rt::position(data::ADR.KEY_NAME));
        data::ADR->ORT = "Augsburg";
        rt::rewriteRecord(data::ADR);
        // Taken before ready() so that the result is the rewrite's own. The child reports ready
        // only after the rewrite, so the lock is already held by then.
        const bool holding = rt::errorCode() == 0;
        ready();
        // SIGSTOP freezes the process without ending it, so its connection stays open and the
        // server sees no disconnect that would roll the change back.
        if (holding)
            raise(SIGSTOP);
        _exit(holding ? 0 : 1); // no destructors: the server and the windows are the parent's
        return 0;
    });
    ASSERT_GT(silent, 0);
    startForm(data::REQUEST_CHANGE, "Müller, Jörg");
    ASSERT_NE(formWindow(), nullptr);
    type("?ADR:STRASSE", " b");
    press("?OK");
    const Stopwatch clock;
    int conflicts = 0;
    // Each round answers one conflict: OK to the message, YES to the retry. The limit of 10 keeps
    // the test from going on forever if the lock is never released.
    while (!ended() && conflicts < 10) {
        QMessageBox* met = boxSaying(CHANGED_MEANWHILE);
        if (!met)
            break;
        ++conflicts;
        ASSERT_TRUE(testing_support::answerMessageBox(button::OK, CHANGED_MEANWHILE));
        ASSERT_TRUE(testing_support::answerMessageBox(button::YES, TRY_AGAIN, PATIENCE));
        // Two things end this wait: the form has saved and ended, or the retry met the lock again
        // and the next round answers its box.
        waitUntil([this] { return ended() || !testing_support::messageBoxes().empty(); }, PATIENCE);
    }
    // Killed only after the loop, because its death would close the connection and free the lock
    // early. SIGKILL also works on a stopped process, where SIGTERM would stay pending.
    kill(silent, SIGKILL);
    testing_support::waitForChild(silent);
    ASSERT_TRUE(ended()) << "still not saved after " << conflicts << " conflicts";
    EXPECT_GT(conflicts, 0) << "the silent workstation's lock was met";
    noteOutcome("silent workstation", std::to_string(conflicts) + " times message 15 (" + CHANGED_MEANWHILE +
                                          "), saved after " + std::to_string(clock.seconds()) + " s");
    EXPECT_EQ(response(), data::RESPONSE_COMPLETED);
    const auto stored = storedOnServer();
    ASSERT_EQ(stored.size(), startingAddresses().size());
    // The new street with the old city shows both halves: " b" was saved, and "Augsburg" from the
    // silent change is not there.
    EXPECT_EQ(stored[1], storedLine(address("Müller, Jörg", "", "Hauptstraße 12 b", "80331", "München")))
        << "the form's change stands, the silent one's is rolled back";
}

} // namespace
} // namespace server_gui
