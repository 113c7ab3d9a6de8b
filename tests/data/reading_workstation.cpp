/*
 * Holds a read transaction open on the address file from construction until finish() or
 * destruction, whichever comes first.
 */
#include "tests/data/reading_workstation.h"

#include "data/adr.h"
#include "runtime/files/keyed_file.h"

#include <gtest/gtest.h>

namespace data_testing {

ReadingWorkstation::ReadingWorkstation()
{
    const std::string path = rt::fileName(data::ADR);
    // BEGIN alone takes no lock in SQLite; the SELECT after it does.
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // The read lock of a read transaction lasts until the transaction ends.
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db_);
}

void ReadingWorkstation::finish()
{
    if (!db_)
        return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    // Makes a second call, such as the destructor's after finish(), do nothing.
    db_ = nullptr;
}

ReadingWorkstation::~ReadingWorkstation()
{
    finish();
}

} // namespace data_testing
