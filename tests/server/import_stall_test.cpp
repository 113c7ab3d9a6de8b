// A server process that stops answering in the middle of an import's
// transaction fails the import with the statement it did not answer:
// nothing more goes to a server after it, neither a look for a refused
// address nor a new connection that would wait for the stalled process's
// lock, so the import fails within the bound of that one call.

#include "tests/server/server_fixture.h"

#include "data/adr.h"
#include "exchange/transfer.h"
#include "runtime/files/server/session.h"

#include <csignal>

namespace server_test {
namespace {

using rt::files::server::Session;

std::vector<exchange::Address> numbered(int count)
{
    std::vector<exchange::Address> addresses;
    for (int n = 0; n < count; ++n)
        addresses.push_back({"Name " + std::to_string(10000 + n), "", "Weg 1", "53111", "Bonn"});
    return addresses;
}

TEST_F(ServerTest, AnImportWhoseServerStallsMidTransactionSendsNothingMore)
{
    madeAndOpened();
    rt::setDiskPath(data::ADR, server().userLocation() + " application_name=stalling");
    rt::openFile(data::ADR, rt::access::SHARED_READ_WRITE);
    ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    const pid_t backend = server().backendOf("stalling");
    ASSERT_GT(backend, 0);

    // One transaction however long it takes; its progress, told every
    // fifty addresses, stops the server process in the middle of it.
    exchange::ImportOptions options;
    options.transactionTime = std::chrono::minutes(1);
    long sentAtTheStall = -1;
    options.progress = [&](long done, long) {
        if (done >= 2000 && sentAtTheStall < 0) {
            kill(backend, SIGSTOP);
            sentAtTheStall = Session::allRoundTrips();
        }
        return true;
    };
    const exchange::ImportResult result = exchange::importAddresses(numbered(5000), options);
    kill(backend, SIGCONT);
    ASSERT_GE(sentAtTheStall, 0);
    EXPECT_TRUE(result.failed);
    EXPECT_NE(result.message.find("no answer from the server within 5 s"), std::string::npos) << result.message;
    EXPECT_EQ(Session::allRoundTrips() - sentAtTheStall, 1) << "statements sent from the stall on";
    rt::closeFile(data::ADR);
}

} // namespace
} // namespace server_test
