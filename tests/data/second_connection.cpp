/*
 * Looks at the address table from outside the program under test: what is stored, whether anybody
 * holds it, and what its name key contains, which it can also damage. A set server_ sends the work
 * to PostgreSQL, otherwise it goes to the SQLite file. Helpers that exist for SQLite alone ask
 * onDisk() first, which fails the test on a server. Work on the SQLite name key needs
 * layImposterOverNameKey() beforehand.
 */
#include "tests/data/second_connection.h"

#include "runtime/files/keyed_file.h"
#include "runtime/files/server/table_sql.h"
#include "tests/support/suite_server.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace data_testing {

namespace {

// SQLite returns a null pointer for NULL, which a std::string cannot be built from; it is read as
// an empty text.
std::string text(sqlite3_stmt* statement, int column)
{
    const auto* value = sqlite3_column_text(statement, column);
    return value ? reinterpret_cast<const char*>(value) : "";
}

} // namespace

SecondConnection::SecondConnection()
{
    if (testing_support::onSuiteServer()) {
        server_ = PQconnectdb(testing_support::suiteDatabase(nullptr).c_str());
        if (PQstatus(server_) != CONNECTION_OK)
            ADD_FAILURE() << "cannot connect to the test's database: " << PQerrorMessage(server_);
        return;
    }
    const std::string path = rt::fileName(data::ADR);
    // Without the CREATE flag a missing file is an error, instead of turning up as a new, empty
    // database.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
    // No waiting: a held file must be reported as busy at once, or canWriteAtOnce() would only
    // tell whether it became free in time.
    sqlite3_busy_timeout(db_, 0);
}

SecondConnection::~SecondConnection()
{
    if (server_)
        PQfinish(server_);
    sqlite3_close_v2(db_);
}

// Returns an empty string on success, otherwise the SQLSTATE. When the server gave none, as with a
// lost connection, it is 08006, the code for a connection failure. ROWS may be null; if given, the
// query must select its columns in the order of the record's fields, since they are assigned by
// position.
std::string SecondConnection::onServer(const std::string& sql, std::vector<data::AdrRecord>* rows)
{
    PGresult* result = PQexec(server_, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    std::string failure = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK ? "" : state ? state : "08006";
    for (int row = 0; rows && failure.empty() && row < PQntuples(result); ++row) {
        data::AdrRecord record;
        for (int field = 0; field < record.fieldCount(); ++field)
            record.field(field) = std::string(PQgetvalue(result, row, field));
        rows->push_back(record);
    }
    PQclear(result);
    return failure;
}

// Returns true on disk. On a server it records a failure and returns false, and the caller has to
// leave without touching db_.
bool SecondConnection::onDisk(const char* what)
{
    if (server_)
        ADD_FAILURE() << what << " is the file on disk's; this test belongs to the suites on disk only";
    return !server_;
}

std::string SecondConnection::lastError() const
{
    return server_ ? PQerrorMessage(server_) : sqlite3_errmsg(db_);
}

int SecondConnection::exec(const std::string& sql)
{
    if (!onDisk("SQLite's SQL"))
        return SQLITE_ERROR;
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

bool SecondConnection::canWriteAtOnce()
{
    if (server_) {
        // The strongest lock there is, which waits for every transaction
        // that has touched the table, reading or writing; a table that is
        // not there (yet) nobody holds.
        const std::string failure = onServer("BEGIN; LOCK TABLE adressen IN ACCESS EXCLUSIVE MODE NOWAIT");
        // Needed after a refused lock too: the failed statement leaves the transaction aborted,
        // and PostgreSQL would reject every later command on this connection until it ends.
        onServer("ROLLBACK");
        // 42P01 is the SQLSTATE for a table that does not exist.
        return failure.empty() || failure == "42P01";
    }
    // An exclusive transaction cannot start while another connection holds a lock on the file. If
    // it fails, no transaction was opened, so there is nothing to roll back.
    if (exec("BEGIN EXCLUSIVE") != SQLITE_OK)
        return false;
    exec("ROLLBACK");
    return true;
}

// Sorted by record id, so an address keeps its index when its name changes, and tests can compare
// with their starting list position by position. After a failure the test is marked as failed and
// the list comes back empty.
std::vector<data::AdrRecord> SecondConnection::addresses()
{
    std::vector<data::AdrRecord> records;
    if (server_) {
        const std::string failure =
            onServer("SELECT name, zusatz, strasse, plz, ort FROM adressen ORDER BY id", &records);
        EXPECT_EQ(failure, "") << lastError();
        return records;
    }
    sqlite3_stmt* statement = nullptr;
    const char* sql = "SELECT NAME, ZUSATZ, STRASSE, PLZ, ORT FROM ADRESSEN ORDER BY rowid";
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db_);
        return records;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        data::AdrRecord record;
        // Fields are filled by position, so the SELECT above must keep the record's field order.
        for (int field = 0; field < record.fieldCount(); ++field)
            record.field(field) = text(statement, field);
        records.push_back(record);
    }
    sqlite3_finalize(statement);
    return records;
}

// Returns -1 when the table cannot be counted, which differs from 0 for an empty one; the test is
// not failed here. The lower-case table name serves both databases, as SQLite ignores case in
// names.
long SecondConnection::count()
{
    const char* sql = "SELECT count(*) FROM adressen";
    if (server_) {
        PGresult* result = PQexec(server_, sql);
        const long counted = PQresultStatus(result) == PGRES_TUPLES_OK ? std::atol(PQgetvalue(result, 0, 0)) : -1;
        PQclear(result);
        return counted;
    }
    sqlite3_stmt* statement = nullptr;
    long counted = -1;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        counted = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return counted;
}

// Makes the b-tree of the name index readable and writable as if it were a table, so that its
// entries can be changed without the address rows. Its ASSERTs leave only this function: after a
// failure the caller goes on, and its own statements on name_key_entries fail.
void SecondConnection::layImposterOverNameKey()
{
    // Done once per connection, because a second CREATE TABLE of the same name would fail.
    if (imposter_ || !onDisk("The name key's b-tree"))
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
    // With the imposter mode on, this creates no new table but ties the name to the index's root
    // page. WITHOUT ROWID and a primary key over both columns give it the layout of the index
    // entries.
    const int rc = exec("CREATE TABLE name_key_entries(name, id, PRIMARY KEY(name, id)) WITHOUT ROWID");
    // Switched off before the result is checked, so that a failure does not leave the mode on for
    // later statements.
    sqlite3_test_control(SQLITE_TESTCTRL_IMPOSTER, db_, "main", 0, 0);
    ASSERT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db_);
    imposter_ = true;
}

// With four addresses and an intact key this is 4 on either database; a damaged key gives 0 on a
// server and the number of entries left on disk. A failed query gives -1.
long SecondConnection::nameKeyEntries()
{
    if (server_) {
        // The rows whose sort keys our key order made: all of them, or none
        // where the table names another order.
        const char* values[] = {rt::files::server::KEY_ORDER_NAME.c_str()};
        PGresult* result = PQexecParams(server_,
                                        "SELECT count(*) FROM adressen WHERE "
                                        "(SELECT value FROM adressen_order WHERE what = 'key order') = $1",
                                        1, nullptr, values, nullptr, nullptr, 0);
        const long counted = PQresultStatus(result) == PGRES_TUPLES_OK ? std::atol(PQgetvalue(result, 0, 0)) : -1;
        PQclear(result);
        return counted;
    }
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

// Leaves the addresses themselves readable while the name key no longer fits them. On a server
// both updates go in one call and so take effect together; on disk the index is emptied and the
// table keeps its rows.
void SecondConnection::damageNameKey()
{
    if (server_) {
        // As another program's order would have left them.
        EXPECT_EQ(onServer("UPDATE adressen SET sortkey = convert_to(name, 'UTF8');"
                           "UPDATE adressen_order SET value = 'bytes of the name' WHERE what = 'key order'"),
                  "")
            << lastError();
        return;
    }
    layImposterOverNameKey();
    ASSERT_EQ(exec("DELETE FROM name_key_entries"), SQLITE_OK) << sqlite3_errmsg(db_);
}

void SecondConnection::pointNameKeyEntryAtNothing(long id)
{
    // On a server this call records the test failure, so the return below it is not a silent pass.
    layImposterOverNameKey();
    if (server_)
        return;
    sqlite3_stmt* statement = nullptr;
    // One more than the highest id belongs to no address: with ids 1 to 4, the entry for 2 then
    // points to 5. The number of entries stays the same.
    ASSERT_EQ(sqlite3_prepare_v2(db_, "UPDATE name_key_entries SET id = (SELECT max(id) + 1 FROM ADRESSEN) WHERE id = ?1",
                                 -1, &statement, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db_);
    sqlite3_bind_int64(statement, 1, id);
    const int rc = sqlite3_step(statement);
    // Finalized before the ASSERT, which would return early and leave the statement open.
    sqlite3_finalize(statement);
    ASSERT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db_);
    // An id without an entry changes nothing and still ends in SQLITE_DONE, so the number of
    // changed rows is checked as well.
    ASSERT_EQ(sqlite3_changes(db_), 1);
}

} // namespace data_testing
