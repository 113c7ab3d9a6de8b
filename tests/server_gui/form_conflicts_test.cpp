// The update form on this workstation and other workstations, each a
// process of its own, change the same addresses through the server at
// once; every change counts an address's city up by one. Every conflict
// the form meets is shown as message 15, and the table holds every save
// that the form or another workstation was told succeeded, none lost and
// none more.

#include "data/globals.h"
#include "runtime/files/keyed_file.h"
#include "runtime/windows/events.h"
#include "tests/form/form_fixture.h"
#include "tests/server_gui/server_gui_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/gui.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <unistd.h>

namespace server_gui {
namespace {

using data::ADR;
using testing_support::waitUntil;
namespace button = rt::button;

const std::string COUNTERS[] = {"Zähler A", "Zähler B"};
constexpr int MOST_CHANGES = 200; // a workstation's; its exit code counts them
constexpr int FORM_ATTEMPTS = 6;  // while the others write

const std::string CHANGED_ELSEWHERE = "Möglicher Grund: Record Changed by Another Station.";
const std::string CHANGED_MEANWHILE = "Dieser Record wurde inzwischen verändert.";
const std::string SAVE_CHANGES = "Wollen Sie die Änderungen speichern?";
const std::string TRY_AGAIN = "Ein Fehler beim Ändern des Records ist aufgetreten. Nochmals probieren?";

// Another workstation: counts the addresses up in turn as the form does
// (read, then in one transaction re-read by position, compare, rewrite)
// until `stop` exists. Its exit code: how many changes it wrote; 255 when
// it could not open the file.
int countUp(const std::filesystem::path& stop)
{
    rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    if (rt::errorCode() != 0)
        return 255;
    std::vector<std::string> positions;
    for (const std::string& name : COUNTERS) {
        ADR->clear();
        ADR->NAME = name;
        rt::setToKey(ADR.KEY_NAME);
        rt::readNext(ADR);
        positions.push_back(rt::position(ADR.KEY_NAME));
    }
    int written = 0;
    for (int change = 0; change < MOST_CHANGES && !std::filesystem::exists(stop); ++change) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::string& position = positions[static_cast<size_t>(change % 2)];
        rt::rereadByPosition(ADR.KEY_NAME, position);
        const std::string saved = ADR->ORT.clip();
        rt::beginTransaction(ADR);
        if (rt::errorCode() != 0)
            continue; // another workstation held the file past the wait
        rt::rereadByPosition(ADR.KEY_NAME, position);
        if (rt::errorCode() != 0 || ADR->ORT.clip() != saved) {
            rt::rollbackTransaction(ADR);
            continue; // changed meanwhile
        }
        ADR->ORT = std::to_string(std::stoi(saved) + 1);
        rt::rewriteRecord(ADR);
        if (rt::errorCode() != 0) {
            rt::rollbackTransaction(ADR);
            continue;
        }
        rt::commitTransaction(ADR);
        written += rt::errorCode() == 0 ? 1 : 0;
    }
    rt::closeFile(ADR);
    return written;
}

class Workstations : public OnServer<form_testing::FormTest>, public ::testing::WithParamInterface<int> {
protected:
    int storedCount(const std::string& name)
    {
        std::string count;
        EXPECT_TRUE(server().runSql("SELECT ort FROM adressen WHERE name = '" + name + "'", &count));
        return std::atoi(count.c_str());
    }

    // One change in the form: the city counted up from what the form
    // shows. True when the form saved it; else the conflict's message.
    bool changeInTheForm(const std::string& name, bool afterAnotherWrite, std::string& message)
    {
        startForm(data::REQUEST_CHANGE, name);
        EXPECT_NE(formWindow(), nullptr);
        if (!formWindow())
            return false;
        const int shown = entry("?ADR:ORT")->text().toInt();
        entry("?ADR:ORT")->clear();
        type("?ADR:ORT", QString::number(shown + 1));
        if (afterAnotherWrite) {
            EXPECT_TRUE(waitUntil([&] { return storedCount(name) != shown; }, PATIENCE));
        }
        press("?OK");
        EXPECT_TRUE(waitUntil([this] { return ended() || !testing_support::messageBoxes().empty(); }, PATIENCE));
        if (ended())
            return response() == data::RESPONSE_COMPLETED;
        message = testing_support::messageBoxes().front()->text().toStdString();
        EXPECT_TRUE(testing_support::answerMessageBox(button::OK));
        EXPECT_TRUE(testing_support::answerMessageBox(button::NO, TRY_AGAIN, PATIENCE));
        // The buffer holds the other workstation's version: closing asks.
        EXPECT_TRUE(testing_support::answerMessageBox(button::NO, SAVE_CHANGES, PATIENCE));
        EXPECT_TRUE(waitUntil([this] { return ended(); }, PATIENCE));
        EXPECT_EQ(response(), data::RESPONSE_CANCELLED);
        return false;
    }
};

TEST_P(Workstations, NeverLoseAChangeAndEveryConflictTheFormMeetsIsMessage15)
{
    putAddressesOnServer({data_testing::address(COUNTERS[0], "", "", "", "0"),
                          data_testing::address(COUNTERS[1], "", "", "", "0")});
    const std::filesystem::path stop = folder() / "stop";
    std::vector<pid_t> others;
    for (int w = 0; w < GetParam() - 1; ++w)
        others.push_back(testing_support::startChild([&](const std::function<void()>& ready) {
            ready();
            _exit(countUp(stop)); // no destructors: the server and the windows are the parent's
            return 0;
        }));

    int formWrote = 0;
    std::vector<std::string> conflicts;
    const auto attempt = [&](int number, bool afterAnotherWrite) {
        std::string message;
        if (changeInTheForm(COUNTERS[number % 2], afterAnotherWrite, message))
            ++formWrote;
        else
            conflicts.push_back(message);
    };
    // The first change waits until another workstation has written: it
    // meets a conflict for certain.
    for (int number = 0; number < FORM_ATTEMPTS; ++number)
        attempt(number, number == 0);
    data_testing::writeBytes(stop, "");
    int othersWrote = 0;
    for (const pid_t other : others) {
        const int written = testing_support::waitForChild(other);
        ASSERT_GE(written, 0);
        ASSERT_NE(written, 255) << "a workstation could not open the file";
        othersWrote += written;
    }
    // Alone now: the form's changes are written.
    const int before = formWrote;
    attempt(0, false);
    attempt(1, false);
    EXPECT_EQ(formWrote, before + 2);

    ASSERT_FALSE(conflicts.empty());
    int changedElsewhere = 0;
    for (const std::string& message : conflicts) {
        changedElsewhere += message.find(CHANGED_ELSEWHERE) != std::string::npos ? 1 : 0;
        EXPECT_TRUE(message.find(CHANGED_ELSEWHERE) != std::string::npos || message == CHANGED_MEANWHILE)
            << "not message 15: " << message;
    }
    EXPECT_EQ(storedCount(COUNTERS[0]) + storedCount(COUNTERS[1]), formWrote + othersWrote)
        << "the form wrote " << formWrote << ", the others " << othersWrote;
    EXPECT_GT(othersWrote, 0);
    noteOutcome(std::to_string(GetParam()) + " processes",
                "the form wrote " + std::to_string(formWrote) + " of " + std::to_string(FORM_ATTEMPTS + 2) +
                    " changes and met " + std::to_string(conflicts.size()) + " conflicts, each message 15 (" + std::to_string(changedElsewhere) +
                    " of them changed by another station); the " +
                    std::to_string(others.size()) + " others wrote " + std::to_string(othersWrote) +
                    "; the table counts " + std::to_string(formWrote + othersWrote));
}

INSTANTIATE_TEST_SUITE_P(TwoAndFour, Workstations, ::testing::Values(2, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Processes"; });

} // namespace
} // namespace server_gui
