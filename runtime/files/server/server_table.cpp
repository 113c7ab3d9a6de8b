#include "runtime/files/server/server_table.h"
#include "runtime/files/server/copy_rows.h"
#include "runtime/files/server/session.h"
#include "runtime/files/keyed_file.h"
#include "runtime/files/server/table_sql.h"
#include "runtime/files/key_collation.h"
#include "runtime/text/utf8.h"

#include <algorithm>

namespace rt::files::server {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Whether a field's bytes are what the server stores but for its trailing
// blanks: well-formed UTF-8 without a zero character. Nearly every field
// is, and is then taken as it is.
bool storedAsItIs(std::string_view field)
{
    for (const char c : field) {
        if (c == '\0')
            return false;
        if (static_cast<unsigned char>(c) >= 0x80)
            return field.find('\0') == std::string_view::npos && wellFormedLength(field) >= 0;
    }
    return true;
}

std::string_view withoutTrailingBlanks(std::string_view field)
{
    const size_t last = field.find_last_not_of(' ');
    return field.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

} // namespace

ServerTable::ServerTable(TableLayout layout) : layout_(std::move(layout)), session_(std::make_unique<Session>()) {}

// Defined here because the header only declares Session, and the unique_ptr needs the whole type
// to delete it.
ServerTable::~ServerTable() = default;

long ServerTable::roundTrips() const
{
    return session_->roundTrips();
}

std::string ServerTable::stored(std::string_view field)
{
    if (storedAsItIs(field))
        return std::string(withoutTrailingBlanks(field));
    std::u32string characters = toCodePoints(field);
    for (char32_t& c : characters)
        if (c == 0)
            c = REPLACEMENT;
    while (!characters.empty() && characters.back() == U' ')
        characters.pop_back();
    return toUtf8(characters);
}

bool ServerTable::connect(const std::string& location)
{
    close();
    // Kept even when the attempt fails, so that a later operation can try the same location again
    // through reconnect().
    location_ = location;
    if (!session_->connect(location))
        return false;
    setError(error::NONE);
    return true;
}

void ServerTable::close()
{
    session_->close();
    pendingRows_ = 0;
    opened_ = false;
    keepOpen_ = false;
    inTransaction_ = false;
}

// Connects again after the connection was lost, outside a transaction
// only: a transaction that lost its connection has been rolled back.
bool ServerTable::reconnect()
{
    // The flag stays set here, so further operations of the lost transaction fail too, until
    // endTransaction() clears it. The location is empty as long as connect() was never called.
    if (inTransaction_ || location_.empty()) {
        setError(error::DRIVER_ERROR, "the connection to the server was lost", "08006");
        return false;
    }
    opened_ = false;
    return session_->connect(location_);
}

// A table that was open is opened again on the new connection, however
// many attempts to connect failed before.
bool ServerTable::ready()
{
    if (session_->isOpen())
        return settle();
    return reconnect() && (!keepOpen_ || open());
}

bool ServerTable::open()
{
    opened_ = false;
    if (!session_->isOpen() && !reconnect())
        return false;
    const TableNames names = namesOf(layout_);
    const Result found = session_->runOnce(
        "SELECT to_regclass($1) IS NOT NULL, to_regclass($2) IS NOT NULL, to_regclass($3) IS NOT NULL",
        {type::TEXT, type::TEXT, type::TEXT},
        {Parameter::text(names.table), Parameter::text(names.order), Parameter::text(names.index)});
    if (!found)
        return false;
    const auto exists = [&](int column) { return found.bytes(0, column) == std::string_view("\1", 1); };
    if (!exists(0)) {
        setError(error::FILE_NOT_FOUND, "there is no table " + names.table, "42P01");
        return false;
    }
    if (!exists(1)) {
        setError(error::INVALID_FILE, "there is no table " + names.order + " beside " + names.table, "42P01");
        return false;
    }
    if (!prepareStatements()) {
        // Statements that do not fit the table's columns (SQLSTATE class
        // 42) say it is not ours; a lock held too long by another
        // workstation or a lost connection is the server's failure as it was.
        if (driverErrorCode().starts_with("42"))
            setError(error::INVALID_FILE, driverErrorText(), driverErrorCode());
        return false;
    }
    const Result order = session_->run("keyOrder");
    if (!order)
        return false;
    if (!exists(2) || order.rows() != 1 || order.bytes(0, 0) != KEY_ORDER_NAME) {
        setError(error::INVALID_KEY_FILE);
        return false;
    }
    opened_ = true;
    keepOpen_ = true;
    setError(error::NONE);
    return true;
}

bool ServerTable::prepareStatements()
{
    // A connection that opened the table before holds them already.
    if (!session_->runOnce("DEALLOCATE ALL"))
        return false;
    // Each statement costs a round trip. The first failure ends the loop and leaves its error
    // state for open() to judge.
    for (const PreparedSql& statement : preparedStatements(layout_))
        if (!session_->prepare(statement.name, statement.sql, statement.types))
            return false;
    return true;
}

// Expects the id in column 0, the sort key in column 1 and the fields from column 2 in layout
// order: with three fields, columns 0 to 4. A failed result keeps the error state it came with; a
// result without rows is a success and leaves `rows` empty.
bool ServerTable::readRows(const Result& result, std::vector<Row>& rows) const
{
    rows.clear();
    if (!result)
        return false;
    rows.reserve(static_cast<size_t>(result.rows()));
    for (int r = 0; r < result.rows(); ++r) {
        Row row;
        row.id = result.int8(r, 0);
        row.sortKey = result.bytes(r, 1);
        for (size_t c = 0; c < layout_.columns.size(); ++c)
            row.fields.emplace_back(result.bytes(r, static_cast<int>(c) + 2));
        rows.push_back(std::move(row));
    }
    setError(error::NONE);
    return true;
}

// To go on from a page, pass the sort key and id of its last row; the id separates rows whose sort
// keys are equal. `sortKey` must not view a string inside `rows`, which is emptied before the
// parameter is made.
bool ServerTable::readAfter(std::string_view sortKey, std::int64_t id, int limit, std::vector<Row>& rows)
{
    rows.clear();
    return ready() && readRows(session_->run("next", {Parameter::bytea(sortKey), Parameter::int8(id),
                                                      Parameter::int4(limit)}),
                               rows);
}

// Takes the same care as readAfter: `sortKey` must not point into `rows`. The nearest row comes
// first, so the last one is where the next page back begins.
bool ServerTable::readBefore(std::string_view sortKey, std::int64_t id, int limit, std::vector<Row>& rows)
{
    rows.clear();
    return ready() && readRows(session_->run("previous", {Parameter::bytea(sortKey), Parameter::int8(id),
                                                          Parameter::int4(limit)}),
                               rows);
}

bool ServerTable::readLast(int limit, std::vector<Row>& rows)
{
    rows.clear();
    return ready() && readRows(session_->run("last", {Parameter::int4(limit)}), rows);
}

bool ServerTable::readById(std::int64_t id, bool forUpdate, Row& row)
{
    // Read into a list of its own, so that `row` stays as it was when the read fails or finds
    // nothing.
    std::vector<Row> rows;
    if (!ready() || !readRows(session_->run(forUpdate ? "byIdForUpdate" : "byId", {Parameter::int8(id)}), rows))
        return false;
    if (rows.empty()) {
        setError(error::RECORD_NOT_FOUND);
        return false;
    }
    row = std::move(rows.front());
    return true;
}

// Gives one text for each column and then the sort key, the order the writing statements count on.
// Missing fields become empty texts and surplus ones are ignored: with three columns, {"Ab "}
// gives "Ab", "", "" and the key of "Ab".
std::vector<Parameter> ServerTable::fieldParameters(const std::vector<std::string>& fields) const
{
    std::vector<Parameter> parameters;
    std::string key;
    for (size_t c = 0; c < layout_.columns.size(); ++c) {
        const std::string value = c < fields.size() ? stored(fields[c]) : std::string();
        // The key is made from the stored form, not from the field as passed, so that
        // rebuildKeys(), which reads the column back, arrives at the same bytes.
        if (c == layout_.keyColumn)
            key = keySortText(value);
        parameters.push_back(Parameter::text(value));
    }
    parameters.push_back(Parameter::bytea(key));
    return parameters;
}

// A write outside a transaction runs in one of its own, the write and the
// commit each a round trip: a write whose answer never came (the server
// stalled, the network went) is rolled back with the connection that is
// given up, rather than carried out once the server goes on after the
// user was told it failed. Only a commit whose answer is lost stays
// undecided.
bool ServerTable::onItsOwn(const std::function<bool()>& write)
{
    // Inside the caller's transaction the write just joins it; committing stays with the caller.
    if (inTransaction_)
        return write();
    if (!ready() || !session_->run("begin"))
        return false;
    // Set before the write runs: should the connection go now, the ready() inside `write` fails
    // instead of reconnecting and writing outside the transaction just begun.
    inTransaction_ = true;
    if (!write()) {
        // endTransaction() sets an error state itself, even on success, so the write's own is put
        // back afterwards.
        const ErrorState failure = errorState();
        endTransaction(false);
        restoreErrorState(failure);
        return false;
    }
    return endTransaction(true);
}

bool ServerTable::add(const std::vector<std::string>& fields, std::int64_t& id)
{
    return onItsOwn([&] {
        if (!ready())
            return false;
        std::vector<Parameter> parameters = fieldParameters(fields);
        parameters.push_back(Parameter::int8(namesOf(layout_).lock));
        const Result result = session_->run("insert", parameters);
        if (!result || result.rows() != 1)
            return false;
        // Filled in before the commit, so it counts only when add() returns true.
        id = result.int8(0, 0);
        setError(error::NONE);
        return true;
    });
}

bool ServerTable::addMany(const std::vector<std::vector<std::string>>& rows)
{
    if (rows.empty()) {
        // None to add: the answer to those sent before is awaited all the same.
        if (session_->isOpen() && !settle())
            return false;
        setError(error::NONE);
        return true;
    }
    return onItsOwn([&] { return sendMany(rows) && settle(); });
}

// The rows through the server's COPY straight into the table, in the order
// given, which gives their ids in that order; sent in pieces as they are
// made, the server taking in each while the next is made.
bool ServerTable::sendMany(const std::vector<std::vector<std::string>>& rows)
{
    if (!inTransaction_)
        return addMany(rows);
    if (rows.empty()) {
        setError(error::NONE);
        return true;
    }
    if (!ready() || !session_->beginCopy(copyRowsSql(layout_)))
        return false;
    pendingRows_ = static_cast<long>(rows.size());
    constexpr size_t PIECE = 64 * 1024;
    const size_t columns = layout_.columns.size();
    CopyRows copy(static_cast<int>(columns) + 1);
    copy.reserve(PIECE + PIECE / 4);
    std::string repaired;
    std::string key;
    for (const std::vector<std::string>& row : rows) {
        copy.beginRow();
        for (size_t c = 0; c < columns; ++c) {
            std::string_view value = c < row.size() ? std::string_view(row[c]) : std::string_view();
            if (storedAsItIs(value)) {
                value = withoutTrailingBlanks(value);
            } else {
                repaired = stored(value);
                value = repaired;
            }
            if (c == layout_.keyColumn)
                key = keySortText(value);
            copy.bytes(value);
        }
        copy.bytes(key);
        if (copy.size() >= PIECE) {
            if (!session_->sendCopyData(copy.data()))
                return false;
            copy.clear();
        }
    }
    copy.finish();
    if (!session_->sendCopyData(copy.data()))
        return false;
    setError(error::NONE);
    return true;
}

// The answer to the rows sent last, where it is still to come.
bool ServerTable::settle()
{
    if (!session_->copying())
        return true;
    const long wanted = pendingRows_;
    pendingRows_ = 0;
    const Result result = session_->endCopy();
    if (!result)
        return false;
    if (result.affected() != wanted) {
        setError(error::DRIVER_ERROR,
                 "the server added " + std::to_string(result.affected()) + " rows, not " + std::to_string(wanted),
                 "XX000");
        return false;
    }
    return true;
}

long ServerTable::addEach(const std::vector<std::vector<std::string>>& rows)
{
    if (!inTransaction_) {
        setError(error::TRANSACTION);
        return -1;
    }
    if (!ready())
        return -1;
    std::vector<std::vector<Parameter>> each;
    each.reserve(rows.size());
    for (const std::vector<std::string>& row : rows) {
        each.push_back(fieldParameters(row));
        each.back().push_back(Parameter::int8(namesOf(layout_).lock));
    }
    const long added = session_->runEach("insert", each);
    if (added == static_cast<long>(rows.size()))
        setError(error::NONE);
    return added;
}

bool ServerTable::removeAll()
{
    return onItsOwn([&] {
        if (!ready())
            return false;
        // The number of rows is not looked at: emptying an empty table succeeds.
        if (!session_->run("deleteAll", {Parameter::int8(namesOf(layout_).lock)}))
            return false;
        setError(error::NONE);
        return true;
    });
}

bool ServerTable::put(std::int64_t id, const std::vector<std::string>& fields)
{
    return onItsOwn([&] {
        if (!ready())
            return false;
        std::vector<Parameter> parameters = fieldParameters(fields);
        // The id and the lock follow the fields and the sort key, in this order.
        parameters.push_back(Parameter::int8(id));
        parameters.push_back(Parameter::int8(namesOf(layout_).lock));
        const Result result = session_->run("update", parameters);
        if (!result)
            return false;
        // No row changed is not an error to the server, so the caller's transaction, if there is
        // one, remains usable.
        setError(result.affected() == 1 ? error::NONE : error::RECORD_NOT_FOUND);
        return result.affected() == 1;
    });
}

bool ServerTable::remove(std::int64_t id)
{
    return onItsOwn([&] {
        if (!ready())
            return false;
        const Result result = session_->run("delete", {Parameter::int8(id), Parameter::int8(namesOf(layout_).lock)});
        if (!result)
            return false;
        setError(result.affected() == 1 ? error::NONE : error::RECORD_NOT_FOUND);
        return result.affected() == 1;
    });
}

bool ServerTable::count(long& records)
{
    if (!ready())
        return false;
    const Result result = session_->run("count");
    if (!result || result.rows() != 1)
        return false;
    records = static_cast<long>(result.int8(0, 0));
    setError(error::NONE);
    return true;
}

bool ServerTable::countRange(const RowRange& range, long& rows)
{
    if (!ready())
        return false;
    const auto optional = [](const std::optional<std::string>& text, bool bytes) {
        if (!text)
            return Parameter::none();
        return bytes ? Parameter::bytea(*text) : Parameter::text(*text);
    };
    std::vector<Parameter> parameters{Parameter::bytea(range.sortKeyFrom), optional(range.sortKeyBefore, true)};
    for (size_t c = 0; c < layout_.columns.size(); ++c) {
        parameters.push_back(optional(c < range.fieldFrom.size() ? range.fieldFrom[c] : std::nullopt, false));
        parameters.push_back(optional(c < range.fieldTo.size() ? range.fieldTo[c] : std::nullopt, false));
        const bool filled = c < range.filled.size() && range.filled[c];
        parameters.push_back(filled ? Parameter::text("") : Parameter::none());
    }
    const Result result = session_->run("countRange", parameters);
    if (!result || result.rows() != 1)
        return false;
    rows = static_cast<long>(result.int8(0, 0));
    setError(error::NONE);
    return true;
}

bool ServerTable::begin()
{
    if (inTransaction_) {
        setError(error::TRANSACTION);
        return false;
    }
    if (!ready() || !session_->run("begin"))
        return false;
    // Other workstations' writes wait until the transaction ends.
    if (!session_->run("lockWrites", {Parameter::int8(namesOf(layout_).lock)})) {
        // inTransaction_ is not set yet, so endTransaction() would refuse; the rollback is sent
        // directly. It is needed because a failed lock leaves the server's transaction open but
        // aborted.
        const ErrorState failure = errorState();
        if (session_->isOpen())
            session_->run("rollback");
        restoreErrorState(failure);
        return false;
    }
    inTransaction_ = true;
    setError(error::NONE);
    return true;
}

// Ends the transaction: a commit, or a rollback. A connection that was
// lost took its transaction with it: nothing of it was written, which a
// commit reports as its failure and a rollback as done.
bool ServerTable::endTransaction(bool commit)
{
    if (!inTransaction_) {
        setError(error::TRANSACTION);
        return false;
    }
    inTransaction_ = false;
    // Rows sent and not yet answered are answered first: a commit after
    // rows that the server refused rolls back.
    const bool settled = settle();
    if (!session_->isOpen()) {
        if (commit && settled)
            setError(error::DRIVER_ERROR, "the connection to the server was lost", "08006");
        else if (!commit)
            setError(error::NONE);
        return !commit;
    }
    if (!settled) {
        const ErrorState failure = errorState();
        if (session_->run("rollback") && !commit) {
            setError(error::NONE);
            return true;
        }
        restoreErrorState(failure);
        return false;
    }
    if (!session_->run(commit ? "commit" : "rollback"))
        return false;
    setError(error::NONE);
    return true;
}

} // namespace rt::files::server
