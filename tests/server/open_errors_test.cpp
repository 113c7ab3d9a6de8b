// Opening a file on a server gives the file services' codes, as a file on
// disk does: 2 for a table that is not there, 47 for a table that is not
// an address table (with what the open found missing), 46 for sort keys made by another key order (which a
// rebuild by the program's role mends), and 90 with the server's reason
// and SQLSTATE for everything else.

#include "tests/files/file_fixture.h"
#include "tests/server/server_fixture.h"

namespace server_test {
namespace {

struct OpenCase {
    const char* name;
    const char* sql;           // run by the owner after the table is made, or instead
    bool made;                 // whether `create` made the table first
    int code;                  // what opening gives
    const char* reason;        // a piece of the driver's text, where it names one
    const char* state;         // the driver's code, with the reason
    bool rebuilt;              // whether a rebuild by the program's role mends it
};

void PrintTo(const OpenCase& c, std::ostream* out)
{
    *out << c.name;
}

class OpenErrors : public ServerTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenErrors, AreTheFileServicesCodes)
{
    const OpenCase& c = GetParam();
    if (c.made) {
        ASSERT_TRUE(connected(server().ownerLocation())->create()) << rt::driverErrorText();
    }
    if (*c.sql) {
        ASSERT_TRUE(server().runSql(c.sql));
    }
    files_test::AddressFile file;
    rt::setDiskPath(file, server().userLocation());
    rt::openFile(file, rt::access::SHARED_READ_WRITE);
    EXPECT_EQ(rt::errorCode(), c.code) << rt::driverErrorText();
    if (*c.reason) {
        EXPECT_NE(rt::driverErrorText().find(c.reason), std::string::npos) << rt::driverErrorText();
        EXPECT_EQ(rt::driverErrorCode(), c.state);
    }
    if (c.code == rt::error::NONE)
        rt::closeFile(file);
    if (c.code != rt::error::INVALID_KEY_FILE)
        return;
    rt::buildKeys(file);
    EXPECT_EQ(rt::errorCode(), c.rebuilt ? rt::error::NONE : rt::error::DRIVER_ERROR) << rt::driverErrorText();
    rt::openFile(file, rt::access::SHARED_READ_WRITE);
    EXPECT_EQ(rt::errorCode(), c.rebuilt ? rt::error::NONE : rt::error::INVALID_KEY_FILE) << rt::driverErrorText();
    rt::closeFile(file);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, OpenErrors,
    ::testing::Values(
        OpenCase{"Ours", "", true, rt::error::NONE, "", "", false},
        OpenCase{"Missing", "", false, rt::error::FILE_NOT_FOUND, "", "", false},
        OpenCase{"AnotherProgramsTable", "CREATE TABLE adressen (id bigint, name text)", false,
                 rt::error::INVALID_FILE, "no table \"adressen_order\"", "42P01", false},
        OpenCase{"AnotherProgramsTableBesideAKeyOrder",
                 "CREATE TABLE adressen (id bigint, name text); "
                 "CREATE TABLE adressen_order (what text PRIMARY KEY, value text NOT NULL)",
                 false, rt::error::INVALID_FILE, "does not exist", "42703", false},
        OpenCase{"SortKeysOfAnotherKeyOrder", "UPDATE adressen_order SET value = 'another order'", true,
                 rt::error::INVALID_KEY_FILE, "", "", true},
        OpenCase{"NoKeyOrderNamed", "DELETE FROM adressen_order", true, rt::error::INVALID_KEY_FILE, "", "", true},
        OpenCase{"NoReadingForTheProgramsRole", "REVOKE SELECT ON adressen_order FROM adressen_user", true,
                 rt::error::DRIVER_ERROR, "permission denied", "42501", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the server cannot be reached, has no such database or cannot give
// the TLS asked for, the reason is the server's or libpq's.
TEST_F(ServerTest, AServerThatCannotBeReachedIsTheDriversErrorWithItsReason)
{
    const std::string port = std::to_string(server().port());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"host=127.0.0.1 port=" + port + " dbname=nowhere user=adressen_user", "does not exist"},
        {"host=127.0.0.1 port=" + port + " dbname=adressen user=nobody_here", "does not exist"},
        {"host=127.0.0.1 port=1 dbname=adressen user=adressen_user", "refused"},
        // TLS is what the location's sslmode asks for, and this server has none.
        {"postgresql://adressen_user@127.0.0.1:" + port + "/adressen?sslmode=require", "SSL"},
    };
    for (const auto& [location, reason] : cases) {
        files_test::AddressFile file;
        rt::setDiskPath(file, location);
        rt::openFile(file, rt::access::SHARED_READ_WRITE);
        EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR) << location;
        EXPECT_NE(rt::driverErrorText().find(reason), std::string::npos) << rt::driverErrorText();
        EXPECT_EQ(rt::driverErrorCode(), "08006") << location;
    }
}

} // namespace
} // namespace server_test
