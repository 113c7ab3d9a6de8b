/*
 * Fills a real address file, leaves it open for the import or export under test and reads it back
 * as records, which the tests compare with those they expect from record().
 */
#include "tests/exchange/exchange_fixture.h"

#include "runtime/files/keyed_file.h"

namespace exchange_testing {

void ExchangeTest::openFileWith(const std::vector<data::AdrRecord>& records)
{
    data_testing::makeAddressFile(records);
    rt::openFile(data::ADR, rt::access::SHARED_READ_WRITE);
    // A failed ASSERT leaves only this function; the test that called it goes on.
    ASSERT_EQ(rt::errorCode(), 0) << rt::errorText();
}

std::vector<data::AdrRecord> ExchangeTest::stored()
{
    std::vector<exchange::Address> addresses;
    EXPECT_TRUE(exchange::readAllAddresses(addresses)) << rt::errorText();
    std::vector<data::AdrRecord> records;
    for (const auto& a : addresses)
        records.push_back(data_testing::address(a.name, a.zusatz, a.strasse, a.plz, a.ort));
    return records;
}

data::AdrRecord record(const std::string& name, const std::string& zusatz, const std::string& strasse,
                       const std::string& plz, const std::string& ort)
{
    return data_testing::address(name, zusatz, strasse, plz, ort);
}

} // namespace exchange_testing
