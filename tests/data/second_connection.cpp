#include "tests/data/second_connection.h"

#include "runtime/files/keyed_file.h"

#include <gtest/gtest.h>

namespace data_testing {

namespace {

std::string text(sqlite3_stmt* statement, int column)
{
    const auto* value = sqlite3_column_text(statement, column);
    return value ? reinterpret_cast<const char*>(value) : "";
}

} // namespace

SecondConnection::SecondConnection()
{
    const std::string path = rt::fileName(data::ADR);
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
    sqlite3_busy_timeout(db_, 0);
}

SecondConnection::~SecondConnection()
{
    sqlite3_close_v2(db_);
}

int SecondConnection::exec(const std::string& sql)
{
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

bool SecondConnection::canWriteAtOnce()
{
    if (exec("BEGIN EXCLUSIVE") != SQLITE_OK)
        return false;
    exec("ROLLBACK");
    return true;
}

std::vector<data::AdrRecord> SecondConnection::addresses()
{
    std::vector<data::AdrRecord> records;
    sqlite3_stmt* statement = nullptr;
    const char* sql = "SELECT NAME, ZUSATZ, STRASSE, PLZ, ORT FROM ADRESSEN ORDER BY rowid";
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db_);
        return records;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        data::AdrRecord record;
        for (int field = 0; field < record.fieldCount(); ++field)
            record.field(field) = text(statement, field);
        records.push_back(record);
    }
    sqlite3_finalize(statement);
    return records;
}

void SecondConnection::layImposterOverNameKey()
{
    if (imposter_)
        return;
    sqlite3_stmt* statement = nullptr;
    int root = 0;
    if (sqlite3_prepare_v2(db_, "SELECT rootpage FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'ADRESSEN'",
                           -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        root = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    ASSERT_NE(root, 0) << "no index on the address table";
    // An index entry is the key value followed by the record id.
    sqlite3_test_control(SQLITE_TESTCTRL_IMPOSTER, db_, "main", 1, root);
    const int rc = exec("CREATE TABLE name_key_entries(name, id, PRIMARY KEY(name, id)) WITHOUT ROWID");
    sqlite3_test_control(SQLITE_TESTCTRL_IMPOSTER, db_, "main", 0, 0);
    ASSERT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db_);
    imposter_ = true;
}

long SecondConnection::nameKeyEntries()
{
    layImposterOverNameKey();
    sqlite3_stmt* statement = nullptr;
    long count = -1;
    if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM name_key_entries", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int(statement, 0);
    else
        ADD_FAILURE() << sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
    return count;
}

void SecondConnection::damageNameKey()
{
    layImposterOverNameKey();
    ASSERT_EQ(exec("DELETE FROM name_key_entries"), SQLITE_OK) << sqlite3_errmsg(db_);
}

void SecondConnection::pointNameKeyEntryAtNothing(long id)
{
    layImposterOverNameKey();
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, "UPDATE name_key_entries SET id = (SELECT max(id) + 1 FROM ADRESSEN) WHERE id = ?1",
                                 -1, &statement, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db_);
    sqlite3_bind_int64(statement, 1, id);
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    ASSERT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db_);
    ASSERT_EQ(sqlite3_changes(db_), 1);
}

} // namespace data_testing
