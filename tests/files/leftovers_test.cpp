// A create killed part-way leaves the file it was making beside the target
// ("ADRESSEN.db-new-<n>", and perhaps its journal). The next create removes
// such leftovers of ours, and nothing that another create is still making
// or that is not ours.

#include "file_fixture.h"

#include <chrono>
#include <set>

namespace files_test {
namespace {

struct Leftover {
    const char* name;
    bool database;  // an SQLite file rather than a few bytes
    bool old;       // last written an hour ago rather than now
    bool locked;    // another create holds a lock on it
    bool removed;
};

struct LeftoverCase {
    const char* what;
    std::vector<Leftover> files;
};

void PrintTo(const LeftoverCase& c, std::ostream* out)
{
    *out << c.what;
}

class Leftovers : public FileTest, public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(Leftovers, OfACreateKilledPartWayAreRemovedByTheNextCreate)
{
    std::vector<std::unique_ptr<RawDb>> locks;
    std::set<std::string> expected{"ADRESSEN.db"};
    for (const Leftover& file : GetParam().files) {
        if (file.database) {
            RawDb made(file.name);
            ASSERT_EQ(made.exec("CREATE TABLE half (made TEXT)"), SQLITE_OK);
        } else {
            writeBytes(file.name, "a page written part-way");
        }
        if (file.old)
            std::filesystem::last_write_time(file.name,
                                             std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        if (file.locked) {
            locks.push_back(std::make_unique<RawDb>(file.name, SQLITE_OPEN_READWRITE));
            ASSERT_EQ(locks.back()->exec("BEGIN IMMEDIATE"), SQLITE_OK);
        }
        if (!file.removed)
            expected.insert(file.name);
    }

    createAndOpen(ADR);
    add(ADR, "Adam");
    const auto contents = folderContents();
    EXPECT_EQ(std::set<std::string>(contents.begin(), contents.end()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Leftovers,
    ::testing::Values(
        LeftoverCase{"a file made aside and its journal",
                     {{"ADRESSEN.db-new-123456789", true, true, false, true},
                      {"ADRESSEN.db-new-123456789-journal", false, true, false, true}}},
        LeftoverCase{"a journal alone", {{"ADRESSEN.db-new-42-journal", false, true, false, true}}},
        LeftoverCase{"a file that is not a database yet", {{"ADRESSEN.db-new-7", false, true, false, true}}},
        LeftoverCase{"several", {{"ADRESSEN.db-new-1", true, true, false, true},
                                 {"ADRESSEN.db-new-2", true, true, false, true},
                                 {"ADRESSEN.db-new-2-journal", false, true, false, true}}},
        LeftoverCase{"one that another create is making",
                     {{"ADRESSEN.db-new-99", true, true, true, false},
                      {"ADRESSEN.db-new-99-journal", false, true, false, false}}},
        LeftoverCase{"one written just now", {{"ADRESSEN.db-new-5", true, false, false, false}}},
        LeftoverCase{"files that are not ours",
                     {{"ADRESSEN.db-new-12x", true, true, false, false},
                      {"ADRESSEN.db-new-", true, true, false, false},
                      {"ADRESSEN.db-newer-5", true, true, false, false},
                      {"OTHER.db-new-5", true, true, false, false},
                      {"ADRESSEN.db-new-5.bak", false, true, false, false}}}));

} // namespace
} // namespace files_test
