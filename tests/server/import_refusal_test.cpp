// An address that the server refuses in the middle of a long import is
// named by its place in the file. The look for it adds the addresses of
// the slices in hand again one at a time, each a statement of its own, but
// all of them sent together: it costs a round trip, not one an address.

#include "tests/server/server_fixture.h"

#include "data/adr.h"
#include "exchange/transfer.h"
#include "runtime/files/server/session.h"

namespace server_test {
namespace {

using rt::files::server::Session;

TEST_F(ServerTest, ARefusedAddressIsFoundByAddsSentTogether)
{
    madeAndOpened();
    ASSERT_TRUE(server().runSql("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                "IF NEW.name = 'Name 13999' THEN RAISE EXCEPTION 'refused'; END IF; "
                                "RETURN NEW; END $$; CREATE TRIGGER refuse BEFORE INSERT ON adressen "
                                "FOR EACH ROW EXECUTE FUNCTION refuse()"));
    rt::setDiskPath(data::ADR, server().userLocation());
    rt::openFile(data::ADR, rt::access::SHARED_READ_WRITE);
    ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    std::vector<exchange::Address> addresses;
    for (int n = 0; n < 20000; ++n) // "Name 13999" is the 4,000th
        addresses.push_back({"Name " + std::to_string(10000 + n), "", "Weg 1", "53111", "Bonn"});
    exchange::ImportOptions options;
    options.transactionTime = std::chrono::minutes(1);

    const long before = Session::allRoundTrips();
    const exchange::ImportResult result = exchange::importAddresses(addresses, options);
    const long trips = Session::allRoundTrips() - before;
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.message.rfind("Address 4000 could not be added: ", 0), 0u) << result.message;
    EXPECT_NE(result.message.find("refused"), std::string::npos) << result.message;
    // The batches of 200 and 1,600 before it are committed.
    EXPECT_EQ(result.added, 1800);
    EXPECT_EQ(rt::recordCount(data::ADR), 1800);
    EXPECT_LE(trips, 40) << "round trips of the import and its look";
    rt::closeFile(data::ADR);
}

} // namespace
} // namespace server_test
