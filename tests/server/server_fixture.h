#pragma once
// What the tests of the server engine share: a private server for the
// test (started once per test program, and each test runs in a process
// of its own), the address file's layout, and tables opened on it.

#include "runtime/files/keyed_file.h"
#include "runtime/files/server/server_files.h"
#include "runtime/files/server/server_table.h"
#include "tests/server/private_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace server_test {

// A new folder of the test's own under /tmp (short paths: a server's
// socket may be among them); empty when none could be made.
inline std::string temporaryFolder()
{
    char folder[] = "/tmp/adressenXXXXXX";
    return mkdtemp(folder) ? std::string(folder) : std::string();
}

// Waits for something that is to happen soon; false when it did not
// within a minute.
template <typename Condition>
bool eventually(Condition condition)
{
    for (int i = 0; i < 600; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// The address file's table: five texts, ordered by the name.
inline rt::files::server::TableLayout addressLayout()
{
    return {"adressen", {{"name", 40}, {"zusatz", 30}, {"strasse", 40}, {"plz", 5}, {"ort", 25}}, 0};
}

inline std::vector<std::string> address(const std::string& name, const std::string& city = "Berlin")
{
    return {name, "", "Hauptstraße 1", "10115", city};
}

class ServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = std::make_unique<PrivateServer>(); }
    static void TearDownTestSuite() { server_.reset(); }

    // Each test starts without a table, also where tests share one server.
    void SetUp() override
    {
        ASSERT_EQ(server_->failure(), "") << "the private server did not start";
        ASSERT_TRUE(server_->runSql("DROP TABLE IF EXISTS adressen, adressen_order"));
    }

    static PrivateServer& server() { return *server_; }

    // A workstation's table, connected as the program's restricted role.
    static std::unique_ptr<rt::files::server::ServerTable> connected(const std::string& location)
    {
        auto table = std::make_unique<rt::files::server::ServerTable>(addressLayout());
        EXPECT_TRUE(table->connect(location)) << rt::driverErrorText();
        return table;
    }

    // The table made by its owner, then opened by a workstation.
    static std::unique_ptr<rt::files::server::ServerTable> madeAndOpened()
    {
        auto owner = connected(server().ownerLocation());
        EXPECT_TRUE(owner->create()) << rt::driverErrorText();
        auto table = connected(server().userLocation());
        EXPECT_TRUE(table->open()) << rt::errorCode() << " " << rt::driverErrorText();
        return table;
    }

    static std::vector<std::string> namesOf(const std::vector<rt::files::server::Row>& rows)
    {
        std::vector<std::string> names;
        for (const auto& row : rows)
            names.push_back(row.fields.at(0));
        return names;
    }

private:
    static inline std::unique_ptr<PrivateServer> server_;
};

} // namespace server_test
