// The usage protocol: procedure threads share the one open address file;
// the first to borrow it opens it, the last to give it back closes it, and
// a thread that enters while another is still opening waits its turn.

#include "data/adr.h"
#include "data/adr_file.h"
#include "runtime/windows/events.h"
#include "runtime/files/keyed_file.h"
#include "runtime/windows/message_box.h"
#include "runtime/threads/scheduler.h"
#include "tests/data/address_folder.h"
#include "tests/data/second_connection.h"
#include "tests/support/gui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testing_support::answerMessageBox;
using testing_support::messageBoxes;
using testing_support::waitUntil;
namespace button = rt::button;

// Both procedures append here, so the order of the entries is the order in which their steps ran.
std::vector<std::string> log;

void note(const std::string& who, const std::string& what)
{
    // The count is read at the moment of the note: "second borrowed 2" says that two borrowings
    // stood when the second went on.
    log.push_back(who + " " + what + " " + std::to_string(data::ADRUSECOUNT));
}

// Whether the file is open, seen from outside every procedure thread.
bool fileIsOpen()
{
    // The number of records is of no interest. The call fails on a closed file, and the error code
    // it leaves tells open from closed.
    rt::recordCount(data::ADR);
    return rt::errorCode() == 0;
}

// A procedure that borrows the file, holds it until its question is
// answered, and gives it back.
rt::Task<> useTheFile(std::string who)
{
    // Noted before borrowing, so the count in this entry does not yet include this procedure.
    note(who, "enters");
    co_await data::borrowAdrFile();
    note(who, "borrowed");
    // The borrowing lasts as long as this question stands, and the name in its text lets a test
    // answer the right one of two open boxes.
    co_await rt::message(who + " holds the file", "Test", rt::Icon::Question, button::OK, button::OK);
    co_await data::giveBackAdrFile();
    note(who, "gave back");
}

rt::Task<> first()
{
    co_await useTheFile("first");
}
rt::Task<> second()
{
    co_await useTheFile("second");
}

bool logged(const std::string& entry)
{
    // The whole entry must match, count included: a wait for "first borrowed 1" does not end on
    // "first borrowed 2".
    return std::find(log.begin(), log.end(), entry) != log.end();
}

class UsageProtocol : public data_testing::AddressFolder {
protected:
    void SetUp() override
    {
        AddressFolder::SetUp();
        log.clear();
        // The count outlives a test: the repair test ends with two borrowings not given back.
        data::ADRUSECOUNT = 0;
    }
    void TearDown() override
    {
        // Procedures may still be waiting at their boxes, so the program ends before the folder is
        // taken down.
        rt::scheduler::endProgram();
        AddressFolder::TearDown();
    }
};

TEST_F(UsageProtocol, TheFirstOpensTheLastClosesAndTheCountGoesOneTwoOneZero)
{
    data_testing::makeAddressFile({data_testing::address("Adler")});
    ASSERT_FALSE(fileIsOpen());

    rt::start(first, 25000);
    ASSERT_TRUE(waitUntil([] { return logged("first borrowed 1"); }));
    EXPECT_TRUE(fileIsOpen());

    rt::start(second, 25000);
    ASSERT_TRUE(waitUntil([] { return logged("second borrowed 2"); }));

    ASSERT_TRUE(answerMessageBox(button::OK, "first holds the file"));
    ASSERT_TRUE(waitUntil([] { return logged("first gave back 1"); }));
    EXPECT_TRUE(fileIsOpen()) << "the second still uses it";

    ASSERT_TRUE(answerMessageBox(button::OK, "second holds the file"));
    ASSERT_TRUE(waitUntil([] { return logged("second gave back 0"); }));
    EXPECT_FALSE(fileIsOpen());

    // The waits show that each entry came; the whole log also shows their order and that nothing
    // else was noted.
    EXPECT_EQ(log, (std::vector<std::string>{"first enters 0", "first borrowed 1", "second enters 1",
                                             "second borrowed 2", "first gave back 1",
                                             "second gave back 0"}));
}

TEST_F(UsageProtocol, ASecondThreadWaitsWhileTheFirstIsAskedToRepairTheKeys)
{
    data_testing::makeAddressFile({data_testing::address("Adler")});
    {
        // The block ends the other connection before the first procedure opens the damaged file.
        data_testing::SecondConnection other;
        other.damageNameKey();
    }

    rt::start(first, 25000);
    ASSERT_TRUE(waitUntil([] { return !messageBoxes().empty(); }));
    rt::start(second, 25000);
    // The count is still 0 because the first, held by the repair question, has not finished
    // opening.
    ASSERT_TRUE(waitUntil([] { return logged("second enters 0"); }));
    EXPECT_EQ(messageBoxes().size(), 1u) << "the second must not open the file as well";
    EXPECT_FALSE(logged("second borrowed 1"));

    ASSERT_TRUE(answerMessageBox(button::YES, "Schlüssel sind defekt"));
    ASSERT_TRUE(waitUntil([] { return logged("second borrowed 2"); }));
    EXPECT_TRUE(fileIsOpen());
    EXPECT_EQ(log, (std::vector<std::string>{"first enters 0", "second enters 0", "first borrowed 1",
                                             "second borrowed 2"}));
    EXPECT_EQ(messageBoxes().size(), 2u) << "one question of each thread";
}

} // namespace
