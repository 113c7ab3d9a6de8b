#pragma once
// A keyed file kept in a table on a PostgreSQL server. Beside the fields
// (texts, their widths checked by the table as well) each row keeps its
// name's sort key (keySortText): the server orders by those bytes and the
// record id, never by a collation of its own, so the order is the one the
// program gives everywhere. A second table names the key order the sort
// keys were made by; a table whose keys another order made counts as
// having damaged keys, rebuilt by computing them again.
//
// Reads in key order are keyset reads: the rows after (or before) a sort
// key and id, a page at a time, in one statement each.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class FileDeclaration;
}

namespace rt::files::server {

class Session;
class Result;
struct Parameter;

struct Column {
    std::string name;
    int width = 0; // characters
};

struct TableLayout {
    std::string table;           // as "adressen"
    std::vector<Column> columns; // the fields, in declaration order
    size_t keyColumn = 0;        // the field the key orders by
};

// The table of a declaration: named after the file, its columns after the
// fields ("ADR:NAME" is "name"), ordered by the first component of its
// first key.
TableLayout layoutOf(const FileDeclaration& file);

// Rows as a count of chosen ones narrows them: their sort keys from the
// least to before the first that is no longer counted (none: to the end),
// each field's text between two texts, compared bytewise, both included
// (none: open), and the fields that must hold a text.
struct RowRange {
    std::string sortKeyFrom;
    std::optional<std::string> sortKeyBefore;
    std::vector<std::optional<std::string>> fieldFrom; // by column
    std::vector<std::optional<std::string>> fieldTo;
    std::vector<bool> filled;                          // by column
};

struct Row {
    std::int64_t id = 0;
    std::string sortKey;
    std::vector<std::string> fields; // as stored: without trailing blanks
};

class ServerTable {
public:
    explicit ServerTable(TableLayout layout);
    ~ServerTable();
    ServerTable(const ServerTable&) = delete;
    ServerTable& operator=(const ServerTable&) = delete;

    // Connects to a location (a URI or key/value string); open() or
    // create() then. Each sets the error state.
    bool connect(const std::string& location);
    void close();

    // Makes the table, its index and the row naming its key order, under a
    // lock that makes two workstations doing it at once safe; error 5 when
    // the table is there already (another workstation may just have made it).
    bool create();
    // Makes the table ready for use: 2 when it is missing, 47 when it is not
    // a table of this layout, 46 when its sort keys were made by another
    // order or its index is missing.
    bool open();
    // Computes every sort key anew in one transaction and names this
    // program's key order; makes the index when it is missing.
    bool rebuildKeys();

    // Up to `limit` rows after (sortKey, id), in key order; from the start
    // with an empty key and id 0.
    bool readAfter(std::string_view sortKey, std::int64_t id, int limit, std::vector<Row>& rows);
    // Up to `limit` rows before (sortKey, id), the nearest first.
    bool readBefore(std::string_view sortKey, std::int64_t id, int limit, std::vector<Row>& rows);
    // The last `limit` rows, the last first.
    bool readLast(int limit, std::vector<Row>& rows);
    // The row of an id; error 35 when there is none. Inside a transaction
    // `forUpdate` locks it until the transaction ends, so that what is
    // compared is what gets rewritten.
    bool readById(std::int64_t id, bool forUpdate, Row& row);

    bool add(const std::vector<std::string>& fields, std::int64_t& id);
    bool put(std::int64_t id, const std::vector<std::string>& fields); // 35: no such row
    bool remove(std::int64_t id);                                        // 35: no such row
    // Many rows through the server's COPY, in the transaction or in one of
    // their own: all of them or none. Their ids follow the order given;
    // they are not needed.
    bool addMany(const std::vector<std::vector<std::string>>& rows);
    // The same inside a transaction without waiting for the server's
    // answer: whether they were added is said by the next call (another
    // sendMany, a read, a count, the commit), which fails when they were
    // not. Outside a transaction, as addMany.
    bool sendMany(const std::vector<std::vector<std::string>>& rows);
    // The rows added one at a time, in the transaction, each its own
    // statement, all of them sent at once: the index of the first the
    // server refuses (the error state says why), the count of rows when it
    // refuses none, -1 when the connection failed.
    long addEach(const std::vector<std::vector<std::string>>& rows);
    bool removeAll();
    bool count(long& records);
    bool countRange(const RowRange& range, long& rows);

    bool begin();
    bool commit() { return endTransaction(true); }
    bool rollback() { return endTransaction(false); }
    bool inTransaction() const { return inTransaction_; }

    // Statements sent to the server since the connection was made.
    long roundTrips() const;

    // A field as the server stores it: valid UTF-8 (a zero character, which
    // a server text cannot hold, becomes U+FFFD), without trailing blanks.
    static std::string stored(std::string_view field);

private:
    bool ready();
    bool reconnect();
    bool endTransaction(bool commit);
    bool onItsOwn(const std::function<bool()>& write);
    bool settle();
    bool prepareStatements();
    bool readRows(const Result& result, std::vector<Row>& rows) const;
    std::vector<Parameter> fieldParameters(const std::vector<std::string>& fields) const;
    std::string quotedTable() const;
    std::string columnList() const;

    TableLayout layout_;
    std::unique_ptr<Session> session_;
    std::string location_;
    bool opened_ = false;
    bool keepOpen_ = false; // opened by the caller: open again after a lost connection
    bool inTransaction_ = false;
    long pendingRows_ = 0; // sent by sendMany, their answer still to come
};

} // namespace rt::files::server
