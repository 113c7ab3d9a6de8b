/*
 * Derives the SQL text for a server table from its file declaration; nothing is sent to the server
 * here. layoutOf picks the table and column names, namesOf turns the layout into quoted names and
 * a lock number, and the statement builders combine the two. The parameter positions are the
 * contract with the callers: the fields in layout order, then the sort key, then the id for an
 * update, then the lock. The type lists are built beside the texts and must keep the same order.
 */
#include "runtime/files/server/table_sql.h"
#include "runtime/files/key_collation.h"
#include "runtime/files/keyed_file.h"
#include "runtime/files/server/session.h"

#include <cctype>

namespace rt::files::server {

const std::string KEY_ORDER_NAME = std::string(KEY_COLLATION) + " in 3 bytes a letter";

namespace {

// A name as a plain lower-case SQL name, or `fallback` when it is none.
std::string plainName(std::string_view name, const std::string& fallback)
{
    // One unsuitable character drops the whole name instead of being cut out: "Total_2" gives
    // total_2, but "Order No" gives the fallback. The cast to unsigned char is needed because the
    // ctype functions are undefined for negative values.
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (!std::isalnum(byte) && c != '_')
            return fallback;
        out.push_back(static_cast<char>(std::tolower(byte)));
    }
    // The empty test comes first, since front() needs at least one character. A leading digit
    // counts as unsuitable too, so "2nd" gives the fallback.
    if (out.empty() || std::isdigit(static_cast<unsigned char>(out.front())))
        return fallback;
    return out;
}

std::string selectList(const TableLayout& layout)
{
    // The id and the sort key lead, so field i of the layout stands in result column i + 2.
    std::string list = "id, sortkey";
    for (const Column& column : layout.columns)
        list += ", " + quotedName(column.name);
    return list;
}

} // namespace

std::string quotedName(const std::string& name)
{
    // An inner quote is doubled, so that it cannot end the name early: a"b becomes "a""b".
    std::string out = "\"";
    for (const char c : name) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    return out + "\"";
}

TableLayout layoutOf(const FileDeclaration& file)
{
    TableLayout layout;
    layout.table = plainName(file.name, "records");
    for (size_t i = 0; i < file.fields.size(); ++i) {
        const std::string& label = file.fields[i].label;
        // Takes the part after the last colon: "CUS:Name" gives name. A label that ends in a colon
        // leaves nothing, and the column gets its numbered fallback, field3 for the third field.
        const size_t colon = label.rfind(':');
        const std::string field = colon == std::string::npos ? label : label.substr(colon + 1);
        layout.columns.push_back({plainName(field, "field" + std::to_string(i + 1)), file.fields[i].width});
    }
    // Components count from 1 and columns from 0, so component 1 gives column 0. Without a key,
    // keyColumn keeps the layout's own default.
    if (!file.keys.empty() && !file.keys.front().components.empty())
        layout.keyColumn = static_cast<size_t>(file.keys.front().components.front() - 1);
    return layout;
}

TableNames namesOf(const TableLayout& layout)
{
    // A number of the table's name (FNV-1a), the same in every program.
    std::uint64_t lock = 14695981039346656037u;
    for (const char c : "adressen table " + layout.table) {
        lock ^= static_cast<unsigned char>(c);
        // Unsigned arithmetic wraps at 64 bits, as the hash expects. Programs that share a table
        // must get the same number here: with another prefix or another step they would take
        // different locks and no longer wait for each other.
        lock *= 1099511628211u;
    }
    return {quotedName(layout.table), quotedName(layout.table + "_order"), quotedName(layout.table + "_key"),
            static_cast<std::int64_t>(lock)};
}

std::vector<PreparedSql> preparedStatements(const TableLayout& layout)
{
    const TableNames names = namesOf(layout);
    const std::string rows = "SELECT " + selectList(layout) + " FROM " + names.table;
    std::string columns;
    std::string values;
    std::string assignments;
    std::vector<unsigned> fieldTypes;
    // Each list keeps its trailing comma, because the sort key follows it in the statements.
    // Columns a and b give the values "$1, $2, " and the assignments "a" = $1, "b" = $2, each with
    // its comma.
    for (size_t i = 0; i < layout.columns.size(); ++i) {
        const std::string column = quotedName(layout.columns[i].name);
        const std::string parameter = "$" + std::to_string(i + 1);
        columns += column + ", ";
        values += parameter + ", ";
        assignments += column + " = " + parameter + ", ";
        fieldTypes.push_back(type::TEXT);
    }
    const size_t fields = layout.columns.size();
    const std::string sortKeyParameter = "$" + std::to_string(fields + 1);
    // A write outside a transaction waits for one of another workstation.
    const auto writing = [](size_t parameter) {
        // As a FROM item this yields exactly one row, so it neither multiplies nor drops the rows
        // written. Shared holders do not block each other, only an exclusive holder does, and a
        // session that holds the lock exclusively itself gets it at once. The server releases it
        // when the transaction ends.
        return "(SELECT pg_advisory_xact_lock_shared($" + std::to_string(parameter) + ")) AS writing";
    };
    std::vector<unsigned> insertTypes = fieldTypes;
    insertTypes.push_back(type::BYTEA);
    insertTypes.push_back(type::INT8);
    // With two fields, an insert binds $1 and $2, the sort key as $3 and the lock as $4; an update
    // binds the sort key as $3, the id as $4 and the lock as $5. The numbers given to writing()
    // below must match these lists.
    std::vector<unsigned> updateTypes = insertTypes;
    updateTypes.back() = type::INT8; // the id, then the lock
    updateTypes.push_back(type::INT8);
    // Sort key and id of the row to go on from, then the row limit. The id breaks ties: after
    // (A,1), "next" still finds (A,2) before (B,3). "previous" and "last" return their rows in
    // descending order, the nearest to the end they start from first.
    const std::vector<unsigned> keyset{type::BYTEA, type::INT8, type::INT4};
    // A range of sort keys (the end open when null) and of each field's
    // text, compared bytewise (either end open when null), and the text a
    // field must differ from (none when null): the empty one for a field
    // that must be filled.
    std::string rangeConditions = "sortkey >= $1 AND ($2::bytea IS NULL OR sortkey < $2)";
    // The start of the range is included and its end is not. Only the end may be null: a null
    // start would make the condition null for each row and the count 0.
    std::vector<unsigned> rangeTypes{type::BYTEA, type::BYTEA};
    for (size_t i = 0; i < fields; ++i) {
        const std::string column = quotedName(layout.columns[i].name) + " COLLATE \"C\"";
        // Three parameters a field after the two sort keys: the first field uses $3 to $5, the
        // second $6 to $8. The types are appended in the same pass, so that they stay in step.
        const std::string from = "$" + std::to_string(3 + 3 * i);
        const std::string to = "$" + std::to_string(4 + 3 * i);
        const std::string other = "$" + std::to_string(5 + 3 * i);
        rangeConditions += " AND (" + from + "::text IS NULL OR " + column + " >= " + from + ") AND (" + to +
                           "::text IS NULL OR " + column + " <= " + to + ") AND (" + other +
                           "::text IS NULL OR " + column + " <> " + other + ")";
        rangeTypes.insert(rangeTypes.end(), {type::TEXT, type::TEXT, type::TEXT});
    }

    return {
        {"keyOrder", "SELECT value FROM " + names.order + " WHERE what = 'key order'", {}},
        {"next", rows + " WHERE (sortkey, id) > ($1, $2) ORDER BY sortkey, id LIMIT $3", keyset},
        {"previous", rows + " WHERE (sortkey, id) < ($1, $2) ORDER BY sortkey DESC, id DESC LIMIT $3", keyset},
        {"last", rows + " ORDER BY sortkey DESC, id DESC LIMIT $1", {type::INT4}},
        {"byId", rows + " WHERE id = $1", {type::INT8}},
        {"byIdForUpdate", rows + " WHERE id = $1 FOR UPDATE", {type::INT8}},
        {"insert",
         "INSERT INTO " + names.table + " (" + columns + "sortkey) SELECT " + values + sortKeyParameter +
             " FROM " + writing(fields + 2) + " RETURNING id",
         insertTypes},
        {"update",
         "UPDATE " + names.table + " SET " + assignments + "sortkey = " + sortKeyParameter + " FROM " +
             writing(fields + 3) + " WHERE id = $" + std::to_string(fields + 2),
         updateTypes},
        {"delete", "DELETE FROM " + names.table + " USING " + writing(2) + " WHERE id = $1", {type::INT8, type::INT8}},
        {"deleteAll", "DELETE FROM " + names.table + " USING " + writing(1), {type::INT8}},
        {"count", "SELECT count(*) FROM " + names.table, {}},
        {"countRange", "SELECT count(*) FROM " + names.table + " WHERE " + rangeConditions, rangeTypes},
        {"begin", "BEGIN", {}},
        {"lockWrites", "SELECT pg_advisory_xact_lock($1)", {type::INT8}},
        {"commit", "COMMIT", {}},
        {"rollback", "ROLLBACK", {}},
    };
}

std::string copyRowsSql(const TableLayout& layout)
{
    // Both statements travel in one text, which the server runs as a single transaction unless one
    // is already open, so the lock lasts until the COPY has ended. The number is quoted because it
    // can be negative, and a cast binds tighter than a minus sign.
    const TableNames names = namesOf(layout);
    std::string columns;
    for (const Column& column : layout.columns)
        columns += quotedName(column.name) + ", ";
    // The lock of a write, as the other writes take it, in the statement
    // text: the COPY takes no parameters.
    return "SELECT pg_advisory_xact_lock_shared('" + std::to_string(names.lock) + "'::bigint); COPY " +
           names.table + " (" + columns + "sortkey) FROM STDIN (FORMAT binary)";
}

std::vector<std::string> creationStatements(const TableLayout& layout)
{
    const TableNames names = namesOf(layout);
    std::string table = "CREATE TABLE " + names.table + " (id bigserial PRIMARY KEY";
    for (const Column& column : layout.columns) {
        const std::string name = quotedName(column.name);
        // The width limits characters, not bytes, so an accented letter counts as one. Fields are
        // never null; one left out of an insert is stored as empty text.
        table += ", " + name + " text NOT NULL DEFAULT '' CHECK (char_length(" + name +
                 ") <= " + std::to_string(column.width) + ")";
    }
    // The sort key has no default, so a row inserted without one is refused.
    table += ", sortkey bytea NOT NULL)";
    // The index needs the table to exist, so the order matters. The id in it keeps rows with equal
    // sort keys apart and lets it serve the ordered reads in both directions. The last table
    // starts empty: its 'key order' row is not among these statements.
    return {
        table,
        "CREATE UNIQUE INDEX " + names.index + " ON " + names.table + " (sortkey, id)",
        "CREATE TABLE " + names.order + " (what text PRIMARY KEY, value text NOT NULL)",
    };
}

} // namespace rt::files::server
