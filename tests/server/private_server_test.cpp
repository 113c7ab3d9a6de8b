// The private server of the tests: the restricted role may only read and
// write, and the server goes when the test ends, also when the test
// process is killed.

#include "tests/server/server_fixture.h"
#include "tests/support/child_process.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

namespace server_test {
namespace {

using rt::files::server::ServerTable;

TEST_F(ServerTest, TheRestrictedRoleReadsAndWritesButMakesNoTables)
{
    auto table = madeAndOpened();
    std::int64_t id = 0;
    EXPECT_TRUE(table->add(address("Meier"), id));
    EXPECT_TRUE(table->put(id, address("Maier")));
    EXPECT_TRUE(table->remove(id));

    // The server's own reason comes as the driver's text.
    server().runSql("DROP TABLE adressen; DROP TABLE adressen_order");
    EXPECT_FALSE(table->create());
    EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);
    EXPECT_EQ(rt::driverErrorCode(), "42501");
    EXPECT_NE(rt::driverErrorText().find("permission denied"), std::string::npos) << rt::driverErrorText();
}

bool accepts(const std::string& location)
{
    ServerTable table(addressLayout());
    return table.connect(location);
}

TEST(PrivateServer, IsGoneWhenItsObjectIs)
{
    std::string location;
    {
        PrivateServer server;
        ASSERT_EQ(server.failure(), "");
        location = server.userLocation();
        EXPECT_TRUE(accepts(location)) << rt::driverErrorText();
    }
    EXPECT_FALSE(accepts(location));
}

TEST(PrivateServer, IsGoneWhenTheTestProcessIsKilled)
{
    const std::string folder = temporaryFolder();
    ASSERT_NE(folder, "");
    const std::string told = folder + "/location";
    const pid_t child = testing_support::startChild([&](const std::function<void()>& ready) {
        auto* server = new PrivateServer; // never destroyed: the process is killed
        std::ofstream(told) << server->userLocation() << "\n" << server->failure();
        ready();
        pause();
        return 0;
    });
    ASSERT_GT(child, 0);
    std::ifstream in(told);
    std::string location;
    std::getline(in, location);
    ASSERT_TRUE(accepts(location)) << rt::driverErrorText();
    kill(child, SIGKILL);
    testing_support::waitForChild(child);
    EXPECT_TRUE(eventually([&] { return !accepts(location); }));
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace server_test
