// Where the address file is comes from the configuration: `location` in
// [file] of adressen.conf, the user's file first, else the system's, so
// that an administrator sets it for every user.

#include "tests/files/file_fixture.h"
#include "tests/server/server_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace server_test {
namespace {

TEST_F(ServerTest, TheSystemsConfigurationPutsTheFileOnTheServer)
{
    const std::string folder = temporaryFolder();
    ASSERT_NE(folder, "");
    const std::filesystem::path user = std::filesystem::path(folder) / "user";
    const std::filesystem::path system = std::filesystem::path(folder) / "system";
    std::filesystem::create_directories(user / "adressen");
    std::filesystem::create_directories(system / "adressen");
    // The user's own file sets other things only.
    std::ofstream(user / "adressen" / "adressen.conf") << "[window]\nsize=3\n";
    std::ofstream(system / "adressen" / "adressen.conf")
        << "[file]\nlocation=\"" << server().ownerLocation() << "\"\n";
    setenv("XDG_CONFIG_HOME", user.c_str(), 1);
    setenv("XDG_CONFIG_DIRS", system.c_str(), 1);

    files_test::AddressFile file; // nothing says where it is but the configuration
    EXPECT_EQ(rt::fileName(file).rfind("postgresql://", 0), 0u) << rt::fileName(file);
    rt::openFile(file, rt::access::SHARED_READ_WRITE);
    EXPECT_EQ(rt::errorCode(), rt::error::FILE_NOT_FOUND);
    rt::createFile(file);
    ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    rt::openFile(file, rt::access::SHARED_READ_WRITE);
    ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    file->NAME = "Meier";
    rt::addRecord(file);
    ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    rt::closeFile(file);

    std::string names;
    ASSERT_TRUE(server().runSql("SELECT name FROM adressen", &names));
    EXPECT_EQ(names, "Meier\n");
    EXPECT_FALSE(std::filesystem::exists("ADRESSEN.db"));
    std::filesystem::remove_all(folder);
}

TEST(LocationSetting, TheUsersOwnLocationGoesBeforeTheSystems)
{
    const std::string folder = temporaryFolder();
    ASSERT_NE(folder, "");
    const std::filesystem::path user = std::filesystem::path(folder) / "user";
    const std::filesystem::path system = std::filesystem::path(folder) / "system";
    std::filesystem::create_directories(user / "adressen");
    std::filesystem::create_directories(system / "adressen");
    std::ofstream(user / "adressen" / "adressen.conf") << "[file]\nlocation=\"postgresql://own.example/office\"\n";
    std::ofstream(system / "adressen" / "adressen.conf") << "[file]\nlocation=\"postgresql://db.example/office\"\n";
    setenv("XDG_CONFIG_HOME", user.c_str(), 1);
    setenv("XDG_CONFIG_DIRS", system.c_str(), 1);

    files_test::AddressFile file;
    EXPECT_EQ(rt::fileName(file), "postgresql://own.example/office");
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace server_test
