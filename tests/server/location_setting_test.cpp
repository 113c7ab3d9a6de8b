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

// The user's and the system's configuration, each holding its own text,
// in a folder of the test's own that the program takes them from.
std::string configurationsOf(const std::string& users, const std::string& systems)
{
    const std::string folder = temporaryFolder();
    if (folder.empty())
        return folder;
    const std::filesystem::path user = std::filesystem::path(folder) / "user";
    const std::filesystem::path system = std::filesystem::path(folder) / "system";
    std::filesystem::create_directories(user / "adressen");
    std::filesystem::create_directories(system / "adressen");
    std::ofstream(user / "adressen" / "adressen.conf") << users;
    std::ofstream(system / "adressen" / "adressen.conf") << systems;
    setenv("XDG_CONFIG_HOME", user.c_str(), 1);
    setenv("XDG_CONFIG_DIRS", system.c_str(), 1);
    return folder;
}

TEST_F(ServerTest, TheSystemsConfigurationPutsTheFileOnTheServer)
{
    // The user's own file sets other things only.
    const std::string folder =
        configurationsOf("[window]\nsize=3\n", "[file]\nlocation=\"" + server().ownerLocation() + "\"\n");
    ASSERT_NE(folder, "");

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
    const std::string folder = configurationsOf("[file]\nlocation=\"postgresql://own.example/office\"\n",
                                                "[file]\nlocation=\"postgresql://db.example/office\"\n");
    ASSERT_NE(folder, "");

    files_test::AddressFile file;
    EXPECT_EQ(rt::fileName(file), "postgresql://own.example/office");
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace server_test
