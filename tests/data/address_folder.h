#pragma once
// Every test's address file in a folder of its own, which is the working
// directory while the test runs (the file lives there), and which other
// users may reach: some tests act as one. Where the suites run against a
// server, the address file is a table in a database of the test's own
// instead, which the program and the processes it starts find through the
// location in their configuration, as a user's do.

#include "data/adr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace data_testing {

class AddressFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& folder() const { return folder_; }
    // The address file on disk.
    std::filesystem::path file() const;
    // The address file as messages name it: its path on disk, or where the
    // server is.
    std::string fileShown() const;
    // On a server: puts the address file's location into the configuration
    // of programs started with this home folder as well.
    void placeLocationFor(const std::filesystem::path& home) const;

private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};

data::AdrRecord address(const std::string& name, const std::string& zusatz = {},
                        const std::string& strasse = {}, const std::string& plz = {},
                        const std::string& ort = {});

// Makes the address file with these records through the file services, and
// closes it again.
void makeAddressFile(const std::vector<data::AdrRecord>& records);

// Whether the address file is there: on disk, or as the server's table.
bool addressFileExists();

// Removes the address file (closed), as a user deletes it: the file on
// disk, or the table on the server.
void removeAddressFile();

std::string fileBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::string& bytes);

} // namespace data_testing

namespace data {
// Addresses in test failures, field by field.
void PrintTo(const AdrRecord& record, std::ostream* out);
} // namespace data
