// What an import costs on a server, in round trips as the engine counts
// them: its addresses travel many to a statement, so that an import over a
// network takes about as long as one of the file on disk. Looking for each
// address in the file (skip addresses already in the file) takes a read
// each, but the adds still go many to a statement.

#include "tests/exchange/exchange_fixture.h"
#include "tests/support/suite_server.h"

#include "runtime/files/server/server_files.h"

#include <gtest/gtest.h>

namespace exchange_testing {
namespace {

constexpr long ADDRESSES = 5000;

std::vector<exchange::Address> numbered(long count)
{
    std::vector<exchange::Address> addresses;
    for (long n = count; n > 0; --n) { // in reverse name order
        const std::string s = std::to_string(1000000 + n).substr(1);
        addresses.push_back({"Name " + s, "", "Weg " + s, s.substr(1), "Ort"});
    }
    return addresses;
}

struct RoundTripCase {
    const char* what;
    bool skipExisting;
    bool progress;
    long most; // round trips
};

class ImportRoundTrips : public ExchangeTest, public testing::WithParamInterface<RoundTripCase> {};

TEST_P(ImportRoundTrips, AreFarFewerThanTheAddresses)
{
    if (!testing_support::onSuiteServer())
        GTEST_SKIP() << "the file on disk takes no round trips";
    openFileWith({record("Name 000007", "", "Weg 000007", "00007", "Ort")});
    exchange::ImportOptions options;
    options.skipExisting = GetParam().skipExisting;
    long told = 0;
    if (GetParam().progress)
        options.progress = [&told](long, long) { return ++told > 0; };
    const long before = rt::files::server::allRoundTrips();
    const exchange::ImportResult result = exchange::importAddresses(numbered(ADDRESSES), options);
    const long trips = rt::files::server::allRoundTrips() - before;
    EXPECT_FALSE(result.failed) << result.message;
    const long skipped = options.skipExisting ? 1 : 0;
    EXPECT_EQ(result.added, ADDRESSES - skipped);
    EXPECT_EQ(result.skipped, skipped);
    EXPECT_EQ(rt::recordCount(data::ADR), ADDRESSES + 1 - skipped);
    EXPECT_LE(trips, GetParam().most) << "round trips for " << ADDRESSES << " addresses";
    if (GetParam().progress) {
        EXPECT_GE(told, 100) << "told every hundredth";
    }
}

INSTANTIATE_TEST_SUITE_P(Imports, ImportRoundTrips,
                         testing::Values(RoundTripCase{"Adds", false, false, ADDRESSES / 50},
                                         RoundTripCase{"AddsTellingProgress", false, true, ADDRESSES / 20},
                                         RoundTripCase{"SkipsWhatIsThere", true, false, ADDRESSES + ADDRESSES / 5}),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.what; });

} // namespace
} // namespace exchange_testing
