/*
 * Plays one save through: save() runs saveAddress() as the program, which reads an address, edits
 * the buffer, lets the other workstation act and calls the routine under test; the stored
 * addresses are read afterwards. Request and result travel through file-level pointers, as the
 * procedure takes no arguments. They point at locals of save(), so one save can run at a time.
 */
#include "tests/data/save_fixture.h"

#include "data/adr_file.h"
#include "data/concurrency.h"
#include "runtime/windows/events.h"
#include "runtime/files/keyed_file.h"
#include "runtime/threads/scheduler.h"

#include <coroutine>

namespace data_testing {

namespace {

Save* current = nullptr;
Saved* outcome = nullptr;
SecondConnection* watcher = nullptr;

// The thread waits for its next event, as the form waits while the user
// edits: the save comes in a later handling than the read.
struct NextEvent {
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> waiting) const
    {
        rt::scheduler::resumeLater(rt::scheduler::currentThread(), waiting);
    }
    void await_resume() const {}
};

rt::Task<> saveAddress()
{
    // Kept short, so that tests with a locked file do not wait long for the failure they expect.
    rt::setBusyTimeout(50);
    co_await data::borrowAdrFile();

    data::ADR->NAME = current->name;
    rt::setToKey(data::ADR.KEY_NAME);
    // The key position comes before the first match, so occurrence 2 of "Berger" takes two reads.
    for (int i = 0; i < current->occurrence; ++i)
        rt::readNext(data::ADR);
    EXPECT_EQ(rt::errorCode(), 0);
    EXPECT_EQ(data::ADR->NAME.clip(), current->name);
    // Copied before the edit: PUTWITHCHECK needs the address as the user first saw it.
    const data::AdrRecord saved = *data::ADR;

    current->edit(*data::ADR);
    outcome->edited = *data::ADR;
    co_await NextEvent{};
    current->meanwhile();

    // Not as one conditional expression: g++ 12 runs both awaits of one.
    if (current->routine == Save::Routine::Change)
        outcome->result = co_await data::PUTWITHCHECK(saved);
    else
        outcome->result = co_await data::DELETEWITHREREAD();
    outcome->bufferAfter = *data::ADR;
    outcome->stateAfter = rt::errorState();
    // Asked before the file is given back, so that a lock the routine left behind is not hidden by
    // the cleanup.
    outcome->freeAfter = watcher->canWriteAtOnce();
    co_await data::giveBackAdrFile();
}

} // namespace

std::string description(int code)
{
    return rt::errorTextFor(code) + " (" + std::to_string(code) + ")";
}

const std::vector<data::AdrRecord>& SaveFixture::startingAddresses()
{
    static const std::vector<data::AdrRecord> addresses = {
        address("Adler", "", "Ringstrasse 1", "01067", "Dresden"),
        address("Berger", "c/o Huber", "Hauptstrasse 5", "50667", "Köln"),
        address("Berger", "", "Bahnhofstrasse 2", "53111", "Bonn"),
        address("Zeller", "", "Marktplatz 9", "80331", "München"),
    };
    return addresses;
}

const data::AdrRecord& SaveFixture::berger()
{
    return startingAddresses()[1];
}

void SaveFixture::SetUp()
{
    AddressFolder::SetUp();
    data::ADRUSECOUNT = 0;
    makeAddressFile(startingAddresses());
    // Comes after makeAddressFile(), because the connection opens an existing file and does not
    // create one.
    probe_ = std::make_unique<SecondConnection>();
}

void SaveFixture::TearDown()
{
    // Closed first, so that no connection of ours is left when the base class cleans up.
    probe_.reset();
    AddressFolder::TearDown();
}

Saved SaveFixture::save(Save what)
{
    Saved result;
    current = &what;
    outcome = &result;
    watcher = probe_.get();
    std::vector<Answer> answers;
    // Enough for four messages; a fifth would be counted as unanswered. The test's own callback
    // goes first, so it can release a lock before the probe looks.
    for (int i = 0; i < 4; ++i)
        answers.push_back({rt::button::OK, [&result, &what, this](const SeenBox&) {
                               what.whileShown();
                               result.freeWhileShown.push_back(probe_->canWriteAtOnce());
                           }});
    result.run = runProgram(saveAddress, answers);
    result.stored = probe_->addresses();
    current = nullptr;
    outcome = nullptr;
    return result;
}

} // namespace data_testing
