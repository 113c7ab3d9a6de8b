// The file tests that mean every engine run here against a private server:
// every declaration of a test names the server's table.

#include "tests/files/file_fixture.h"
#include "tests/server/private_server.h"

namespace files_test {

void useTestEngine(std::initializer_list<const rt::FileDeclaration*> files)
{
    static server_test::PrivateServer server; // one a test process; each test runs in its own
    ASSERT_EQ(server.failure(), "") << "the private server did not start";
    ASSERT_TRUE(server.runSql("DROP TABLE IF EXISTS adressen, adressen_order"));
    for (const rt::FileDeclaration* file : files)
        rt::setDiskPath(*file, server.ownerLocation());
}

} // namespace files_test
