// The file tests that mean every engine run here against a server: every
// declaration of a test names the server's table. Under ctest that is a
// database of the test's own on the server the suites share; run by hand,
// a private server of the test program's own.

#include "tests/files/file_fixture.h"
#include "tests/server/private_server.h"
#include "tests/support/suite_server.h"

namespace files_test {

namespace {

std::string serverLocation(std::string& failure)
{
    if (testing_support::onSuiteServer())
        return testing_support::suiteDatabase(&failure);
    static server_test::PrivateServer server; // one a test process; each test runs in its own
    failure = server.failure();
    return server.ownerLocation();
}

} // namespace

void useTestEngine(std::initializer_list<const rt::FileDeclaration*> files)
{
    std::string failure;
    const std::string location = serverLocation(failure);
    ASSERT_EQ(failure, "") << "no server for the test";
    ASSERT_EQ(testing_support::runAsOwner(location, "DROP TABLE IF EXISTS adressen, adressen_order"), "");
    for (const rt::FileDeclaration* file : files)
        rt::setDiskPath(*file, location);
}

} // namespace files_test
