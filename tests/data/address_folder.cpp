/*
 * Gives every test a fresh folder as its working directory and helpers to make, find and remove
 * the address file there. SetUp enters the folder first, since the helpers look for the file by
 * its name in the working directory. On a suite server it then points the file declaration at a
 * database, and the same helpers act on a table instead. TearDown closes the file, returns to the
 * previous directory and deletes the folder.
 */
#include "tests/data/address_folder.h"

#include "runtime/files/keyed_file.h"
#include "tests/support/places_for_everyone.h"
#include "tests/support/suite_server.h"

#include <fstream>
#include <iterator>
#include <random>

namespace data_testing {

void AddressFolder::SetUp()
{
    previous_ = std::filesystem::current_path();
    std::random_device random;
    do {
        // create_directory returns false for a name already taken, so the loop draws another;
        // other failures throw.
        folder_ = testing_support::temporaryBase() /
                  ("data_test_" + std::to_string(random()) + std::to_string(random()));
    } while (!std::filesystem::create_directory(folder_));
    std::filesystem::current_path(folder_);
    if (!testing_support::onSuiteServer())
        return;
    std::string failure;
    const std::string location = testing_support::suiteDatabase(&failure);
    // A failure here ends SetUp; GoogleTest then skips the test body but still runs TearDown.
    ASSERT_EQ(failure, "");
    testing_support::writeLocationSetting(location);
    rt::setDiskPath(data::ADR, location);
    // Each test starts without an address file, also where a process runs
    // several tests on its one database.
    removeAddressFile();
}

std::string AddressFolder::fileShown() const
{
    return testing_support::onSuiteServer() ? rt::fileName(data::ADR) : file().string();
}

void AddressFolder::placeLocationFor(const std::filesystem::path& home) const
{
    if (testing_support::onSuiteServer())
        testing_support::writeLocationSetting(testing_support::suiteDatabase(nullptr), home);
}

void AddressFolder::TearDown()
{
    // A program that stopped, or a test that failed, may have left it open.
    rt::closeFile(data::ADR);
    // Where the address file is on a server, no program of the test may
    // have gone to one on disk instead.
    if (testing_support::onSuiteServer()) {
        EXPECT_FALSE(std::filesystem::exists(folder_ / "ADRESSEN.db")) << "an address file was made on disk";
    }
    // Leave the folder before deleting it, or the next SetUp would ask for a working directory
    // that no longer exists.
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::filesystem::path AddressFolder::file() const
{
    return folder_ / rt::fileName(data::ADR);
}

data::AdrRecord address(const std::string& name, const std::string& zusatz,
                        const std::string& strasse, const std::string& plz, const std::string& ort)
{
    data::AdrRecord record;
    record.NAME = name;
    record.ZUSATZ = zusatz;
    record.STRASSE = strasse;
    record.PLZ = plz;
    record.ORT = ort;
    return record;
}

// A failed ASSERT returns only from this function, so the calling test carries on.
void makeAddressFile(const std::vector<data::AdrRecord>& records)
{
    rt::createFile(data::ADR);
    ASSERT_EQ(rt::errorCode(), 0) << rt::errorText() << " " << rt::driverErrorText();
    rt::openFile(data::ADR, rt::access::SHARED_READ_WRITE);
    ASSERT_EQ(rt::errorCode(), 0) << rt::errorText() << " " << rt::driverErrorText();
    for (const data::AdrRecord& record : records) {
        *data::ADR = record;
        // Records go in as listed, not sorted: with Berger, Adler, Adler is the second record
        // though first in key order.
        rt::addRecord(data::ADR);
        ASSERT_EQ(rt::errorCode(), 0) << rt::errorText() << " " << rt::driverErrorText();
    }
    rt::closeFile(data::ADR);
}

bool addressFileExists()
{
    // The cast to regclass raises an error for an unknown table, so an empty result means the
    // table exists.
    if (testing_support::onSuiteServer())
        return testing_support::runAsOwner(testing_support::suiteDatabase(nullptr), "SELECT 'adressen'::regclass")
            .empty();
    return std::filesystem::is_regular_file(rt::fileName(data::ADR));
}

void removeAddressFile()
{
    // Neither branch fails when there is nothing to remove, so SetUp can call this
    // unconditionally.
    if (testing_support::onSuiteServer())
        EXPECT_EQ(testing_support::runAsOwner(testing_support::suiteDatabase(nullptr),
                                              "DROP TABLE IF EXISTS adressen, adressen_order"),
                  "");
    else
        std::filesystem::remove(rt::fileName(data::ADR));
}

std::string fileBytes(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as an empty string, just like an empty one.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes)
{
    // Empty bytes still create or truncate the file, leaving it with length zero.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace data_testing

namespace data {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the record's namespace.
void PrintTo(const AdrRecord& record, std::ostream* out)
{
    *out << "{" << record.NAME.clip() << " | " << record.ZUSATZ.clip() << " | " << record.STRASSE.clip()
         << " | " << record.PLZ.clip() << " | " << record.ORT.clip() << "}";
}

} // namespace data
