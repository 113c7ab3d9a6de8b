// What the server engine does when other workstations hold a record, the
// server goes away or stalls, or a location is wrong: every call returns
// with the file services' error and the server's reason, nothing
// half-written stays, and the next call connects again.

#include "tests/server/server_fixture.h"

#include <atomic>
#include <csignal>
#include <thread>

namespace server_test {
namespace {

using rt::files::server::Row;
using rt::files::server::ServerTable;

// The table made and opened, holding one address.
std::unique_ptr<ServerTable> holdingOne(std::unique_ptr<ServerTable> table, const std::string& name,
                                        std::int64_t& id)
{
    EXPECT_TRUE(table->add(address(name), id)) << rt::driverErrorText();
    return table;
}

std::string nameOf(ServerTable& table, std::int64_t id)
{
    Row row;
    EXPECT_TRUE(table.readById(id, false, row)) << rt::driverErrorText();
    return row.fields.empty() ? std::string() : row.fields[0];
}

TEST_F(ServerTest, ARecordReadForUpdateIsNotChangedElsewhereUntilTheTransactionEnds)
{
    std::int64_t id = 0;
    auto first = holdingOne(madeAndOpened(), "Meier", id);
    auto second = connected(server().userLocation());
    ASSERT_TRUE(second->open());

    // The first workstation reads, compares and rewrites in one transaction;
    // the second one's write in between waits, and fails at its bound.
    ASSERT_TRUE(first->begin());
    Row stored;
    ASSERT_TRUE(first->readById(id, true, stored));
    EXPECT_EQ(stored.fields[0], "Meier");
    EXPECT_FALSE(second->put(id, address("Maier")));
    EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);
    EXPECT_EQ(rt::driverErrorCode(), "55P03"); // the lock was not had in time
    ASSERT_TRUE(first->put(id, address("Mayer")));
    ASSERT_TRUE(first->commit());

    // The second workstation's check then sees the change.
    ASSERT_TRUE(second->begin());
    ASSERT_TRUE(second->readById(id, true, stored));
    EXPECT_EQ(stored.fields[0], "Mayer");
    ASSERT_TRUE(second->rollback());
    EXPECT_EQ(nameOf(*second, id), "Mayer");
}

TEST_F(ServerTest, AWriteWaitingForALockGoesOnWhenTheTransactionEnds)
{
    std::int64_t id = 0;
    auto first = holdingOne(madeAndOpened(), "Meier", id);
    ASSERT_TRUE(first->begin());
    Row stored;
    ASSERT_TRUE(first->readById(id, true, stored));
    // Another workstation writes the locked record meanwhile.
    std::atomic<bool> ended = false;
    bool written = false;
    std::thread second([&] {
        auto table = connected(server().userLocation() + " application_name=waiting");
        written = table->open() && table->put(id, address("Maier"));
        ended = true;
    });
    // Its write waits for the lock on the server, bounded by the lock
    // timeout, until the first one ends its transaction.
    bool waited = false;
    while (!waited && !ended)
        waited = server().waitsForALock("waiting");
    EXPECT_TRUE(waited) << "the write did not wait for the lock";
    EXPECT_TRUE(first->rollback());
    second.join();
    EXPECT_TRUE(written) << rt::driverErrorText();
    EXPECT_EQ(nameOf(*first, id), "Maier");
}

// A workstation that goes silent in the middle of a transaction (its
// program stopped, its network gone) holds the record and the others'
// writes only for a while: the server then ends its session, rolls its
// transaction back, and the others write again.
TEST_F(ServerTest, AWorkstationThatGoesSilentInATransactionHoldsTheOthersOnlyForAWhile)
{
    std::int64_t id = 0;
    auto silent = holdingOne(madeAndOpened(), "Meier", id);
    auto other = connected(server().userLocation());
    ASSERT_TRUE(other->open());
    ASSERT_TRUE(silent->begin());
    Row stored;
    ASSERT_TRUE(silent->readById(id, true, stored));
    ASSERT_TRUE(silent->put(id, address("Maier")));
    // From here on it sends nothing.
    EXPECT_FALSE(other->put(id, address("Mayer")));
    EXPECT_EQ(rt::driverErrorCode(), "55P03");
    bool written = false;
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!written && std::chrono::steady_clock::now() < patience)
        written = other->put(id, address("Mayer"));
    EXPECT_TRUE(written) << "the others wait for good: " << rt::driverErrorText();
    EXPECT_FALSE(silent->commit()) << "its transaction was rolled back";
    EXPECT_EQ(nameOf(*other, id), written ? "Mayer" : "Meier");
}

TEST_F(ServerTest, AServerStoppedHardFailsTheCallAndTheNextCallConnectsAgain)
{
    std::int64_t id = 0;
    auto table = holdingOne(madeAndOpened(), "Meier", id);
    ASSERT_TRUE(table->begin());
    ASSERT_TRUE(table->put(id, address("Maier")));
    // Stopped in the middle of a transaction.
    ASSERT_TRUE(server().stopImmediately());
    std::vector<Row> rows;
    EXPECT_FALSE(table->readAfter("", 0, 10, rows));
    EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);
    EXPECT_NE(rt::driverErrorText(), "");
    // libpq says this over two lines, the second indented: a box shows one.
    EXPECT_EQ(rt::driverErrorText().find_first_of("\n\t"), std::string::npos) << rt::driverErrorText();
    EXPECT_FALSE(table->commit());
    EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);

    // Once the server is back, nothing of the transaction is there.
    ASSERT_TRUE(server().start()) << server().failure();
    ASSERT_TRUE(table->readAfter("", 0, 10, rows)) << rt::driverErrorText();
    EXPECT_EQ(namesOf(rows), std::vector<std::string>{"Meier"});
}

TEST_F(ServerTest, AServerThatStopsAnsweringFailsTheCallWithinTheBound)
{
    madeAndOpened();
    auto table = connected(server().userLocation() + " application_name=stalling");
    ASSERT_TRUE(table->open());
    const pid_t backend = server().backendOf("stalling");
    ASSERT_GT(backend, 0);
    kill(backend, SIGSTOP);
    std::vector<Row> rows;
    EXPECT_FALSE(table->readAfter("", 0, 10, rows));
    EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);
    EXPECT_NE(rt::driverErrorText().find("no answer"), std::string::npos) << rt::driverErrorText();
    kill(backend, SIGCONT);
    EXPECT_TRUE(table->readAfter("", 0, 10, rows)) << rt::driverErrorText();
}

// A write on its own whose answer never came is not carried out once the
// stalled server process goes on: the caller was told it failed.
struct LoneWrite {
    const char* name;
    bool (*write)(ServerTable& table, std::int64_t id);
};

void PrintTo(const LoneWrite& write, std::ostream* out)
{
    *out << write.name;
}

class AWriteThatStalls : public ServerTest, public ::testing::WithParamInterface<LoneWrite> {};

TEST_P(AWriteThatStalls, IsNotCarriedOutWhenTheServerGoesOn)
{
    std::int64_t id = 0;
    holdingOne(madeAndOpened(), "Meier", id);
    auto table = connected(server().userLocation() + " application_name=stalling");
    ASSERT_TRUE(table->open());
    const pid_t backend = server().backendOf("stalling");
    ASSERT_GT(backend, 0);
    kill(backend, SIGSTOP);
    EXPECT_FALSE(GetParam().write(*table, id));
    EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);
    kill(backend, SIGCONT);
    // The server process has done what it was sent once it has ended.
    ASSERT_TRUE(eventually([] { return server().backendOf("stalling") == 0; }));
    std::string stored;
    ASSERT_TRUE(server().runSql("SELECT name FROM adressen ORDER BY id", &stored));
    EXPECT_EQ(stored, "Meier\n");
}

INSTANTIATE_TEST_SUITE_P(
    Writes, AWriteThatStalls,
    ::testing::Values(LoneWrite{"Add",
                                [](ServerTable& table, std::int64_t) {
                                    std::int64_t added = 0;
                                    return table.add(address("Neu"), added);
                                }},
                      LoneWrite{"Put", [](ServerTable& table, std::int64_t id) { return table.put(id, address("Maier")); }},
                      LoneWrite{"Remove", [](ServerTable& table, std::int64_t id) { return table.remove(id); }},
                      LoneWrite{"AddMany",
                                [](ServerTable& table, std::int64_t) {
                                    return table.addMany({address("Neu"), address("Neuer")});
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerTest, LocationsAreTakenAsUrisOrKeyValueStrings)
{
    madeAndOpened();
    for (const std::string& location : {server().userUri(), server().userLocation()}) {
        ServerTable table(addressLayout());
        EXPECT_TRUE(table.connect(location) && table.open()) << location << ": " << rt::driverErrorText();
    }
}

TEST_F(ServerTest, AWrongLocationFailsWithItsReasonAndNeverShowsThePassword)
{
    const std::string port = std::to_string(server().port());
    const std::vector<std::string> locations = {
        "postgresql://adressen_user:Geheim42@127.0.0.1:1/adressen",
        "host=127.0.0.1 port=" + port + " dbname=adressen user=adressen_user password=Geheim42 sslmode=require",
        "host=127.0.0.1 port=" + port + " dbname=nowhere user=adressen_user password=Geheim42",
        "password=Geheim42 no_such_option=1",
        "postgresql://adressen_user:Geheim42@[::1",
    };
    for (const std::string& location : locations) {
        ServerTable table(addressLayout());
        EXPECT_FALSE(table.connect(location)) << location;
        EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR) << location;
        EXPECT_NE(rt::driverErrorText(), "") << location;
        EXPECT_EQ(rt::driverErrorText().find("Geheim42"), std::string::npos) << rt::driverErrorText();
    }
}

} // namespace
} // namespace server_test
