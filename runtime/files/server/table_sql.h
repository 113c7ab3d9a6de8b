#pragma once
// The statements of a server table, made from its layout: only the names
// of the table and its columns go into them, quoted; every value is a
// parameter.

#include "runtime/files/server/server_table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rt::files::server {

// Names the order the sort keys were made by: the key collation's name and
// the form of its bytes. Either changing makes older sort keys damaged.
extern const std::string KEY_ORDER_NAME;

struct TableNames {
    std::string table; // quoted, as the server's catalogue functions read them
    std::string order; // the table that names the key order
    std::string index; // the unique index on (sortkey, id)
    // The advisory lock of the table: held exclusively by a transaction,
    // by creation and by a rebuild, shared by each write outside them, so
    // that a transaction keeps other workstations' writes out until it ends.
    std::int64_t lock = 0;
};
TableNames namesOf(const TableLayout& layout);

struct PreparedSql {
    std::string name;
    std::string sql;
    std::vector<unsigned> types;
};
// The statements that open() prepares: keyOrder, next, previous, last,
// byId, byIdForUpdate, insert, update, delete, deleteAll (each with the
// lock as its last parameter), count, countRange (see RowRange), begin,
// lockWrites (with the lock),
// commit, rollback. Rows read come as id, sortkey, the fields.
std::vector<PreparedSql> preparedStatements(const TableLayout& layout);

// What adds many rows through the server's COPY (Session::beginCopy): the
// shared lock of a write, then the COPY of the fields and the sort key, in
// its binary form, straight into the table, whose ids then follow the
// order of the rows. Its last result counts the rows added.
std::string copyRowsSql(const TableLayout& layout);

// What create() runs inside its transaction, after taking the lock.
std::vector<std::string> creationStatements(const TableLayout& layout);

std::string quotedName(const std::string& name);

} // namespace rt::files::server
