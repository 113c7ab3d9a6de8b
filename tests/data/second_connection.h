#pragma once
// A connection of the test's own to the address file, straight through
// SQLite and never waiting for a lock: what it tries shows at once whether
// somebody holds the file. It reads the stored addresses for checks and
// damages the name key for the repair tests. Where the address file is on
// a server, it is a connection to the test's database there, for the
// checks; the name key's b-tree is the file on disk's only.

#include "data/adr.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace data_testing {

class SecondConnection {
public:
    SecondConnection(); // to the address file in the working directory
    ~SecondConnection();
    SecondConnection(const SecondConnection&) = delete;
    SecondConnection& operator=(const SecondConnection&) = delete;

    // Takes the exclusive lock that every write needs, and lets it go: true
    // when nobody holds a transaction or a read open.
    bool canWriteAtOnce();
    // The stored addresses in the order they were added.
    std::vector<data::AdrRecord> addresses();
    // How many there are; -1 when the file cannot be read at once.
    long count();
    // Entries of the name key's own index, counted on its b-tree (on a
    // server: the rows whose sort keys the key order made).
    long nameKeyEntries();
    // Removes every entry of the name key's index; the records stay. On a
    // server: sort keys made by another order, and the table says so.
    void damageNameKey();
    // Points the name key's entry of one record at a record that does not
    // exist; the number of entries stays.
    void pointNameKeyEntryAtNothing(long id);

    int exec(const std::string& sql); // an SQLite result code
    std::string lastError() const;

private:
    // The server's answer to statements of constant text: empty when they
    // succeeded, else its SQLSTATE; the rows go to `rows`.
    std::string onServer(const std::string& sql, std::vector<data::AdrRecord>* rows = nullptr);
    bool onDisk(const char* what);

    // A table laid over the name key's index, for reading and writing it
    // directly.
    void layImposterOverNameKey();
    sqlite3* db_ = nullptr;
    PGconn* server_ = nullptr;
    bool imposter_ = false;
};

} // namespace data_testing
