// Two procedure threads read the one open address file by turns, each
// waiting for an answer in between: each keeps its own record buffer and
// its own place in the key order.

#include "data/adr.h"
#include "data/adr_file.h"
#include "runtime/files/keyed_file.h"
#include "runtime/windows/message_box.h"
#include "runtime/threads/scheduler.h"
#include "tests/data/address_folder.h"
#include "tests/support/gui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using data_testing::address;
using testing_support::answerMessageBox;
using testing_support::waitUntil;

std::vector<std::string> readByA;
std::vector<std::string> readByB;

// Reads three records from its start, asking a question after each read;
// notes what its buffer holds once the answer has come.
rt::Task<> readWithPauses(std::string who, std::string from, std::vector<std::string>* seen)
{
    co_await data::borrowAdrFile();
    data::ADR->NAME = from;
    rt::setToKey(data::ADR.KEY_NAME);
    for (int i = 0; i < 3; ++i) {
        rt::readNext(data::ADR);
        co_await rt::message(who + " read", "Test", rt::Icon::Question, rt::button::OK, rt::button::OK);
        seen->push_back(rt::errorCode() == 0 ? data::ADR->NAME.clip() : "none");
    }
    co_await data::giveBackAdrFile();
}

rt::Task<> readerA()
{
    co_await readWithPauses("A", "", &readByA);
}
rt::Task<> readerB()
{
    co_await readWithPauses("B", "C", &readByB);
}

class ThreadsReading : public data_testing::AddressFolder {
protected:
    void TearDown() override
    {
        rt::scheduler::endProgram();
        AddressFolder::TearDown();
    }
};

TEST_F(ThreadsReading, EachThreadKeepsItsOwnBufferAndPlace)
{
    data_testing::makeAddressFile(
        {address("Dora"), address("adam"), address("Cäsar"), address("Berta"), address("Emil")});
    rt::start(readerA, 25000);
    rt::start(readerB, 25000);
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(answerMessageBox(rt::button::OK, "A read"));
        ASSERT_TRUE(waitUntil([&] { return readByA.size() == static_cast<size_t>(round + 1); }));
        ASSERT_TRUE(answerMessageBox(rt::button::OK, "B read"));
        ASSERT_TRUE(waitUntil([&] { return readByB.size() == static_cast<size_t>(round + 1); }));
    }
    EXPECT_EQ(readByA, (std::vector<std::string>{"adam", "Berta", "Cäsar"}));
    EXPECT_EQ(readByB, (std::vector<std::string>{"Cäsar", "Dora", "Emil"}));
    ASSERT_TRUE(waitUntil([] { return data::ADRUSECOUNT == 0; }));
}

} // namespace
