/*
 * Turns a file's declaration into the SQL that creates, reads, changes and checks its SQLite
 * table, and settles where that file is stored. Nothing here runs SQL: callers prepare or execute
 * the strings, so column order and parameter numbers are a contract with them. Table, column and
 * index names go through the same few helpers, which keeps the statements in agreement with each
 * other. The state kept between calls is the map of paths that setDiskPath fills and diskName and
 * atServerLocation consult.
 */
#include "runtime/files/server/server_files.h"
#include "runtime/files/file_layout.h"
#include "runtime/files/key_collation.h"
#include "runtime/files/sqlite_db.h"

#include <cctype>
#include <map>

namespace rt::files {

namespace {
// Cuts at the last colon, so "A:B:Name" gives "Name"; a label without a colon comes back whole.
std::string withoutPrefix(const std::string& label)
{
    const auto colon = label.rfind(':');
    return colon == std::string::npos ? label : label.substr(colon + 1);
}

std::string columnName(const FieldDeclaration& field)
{
    return quoted(withoutPrefix(field.label));
}

// Needs a key for which keyField does not give -1: the cast would turn that into an index far
// beyond the fields.
std::string keyColumn(const KeyDeclaration& key)
{
    return columnName(key.file->fields[static_cast<size_t>(keyField(key))]);
}

// The id is result column 0, so the field with index n is read from column n + 1.
std::string selectColumns(const FileDeclaration& file)
{
    std::string sql = "SELECT id";
    for (const auto& field : file.fields)
        sql += ", " + columnName(field);
    return sql + " FROM " + tableName(file);
}
} // namespace

namespace {
// Keyed by the declaration's address: a copy of a declaration does not find the path set for the
// original. As a local static, the map exists from its first use, even during static
// initialisation.
std::map<const FileDeclaration*, std::string>& diskPaths()
{
    static std::map<const FileDeclaration*, std::string> paths;
    return paths;
}
} // namespace

// A path set for this file wins over the configured location, and the file's name with ".db" is
// the last resort.
std::string diskName(const FileDeclaration& file)
{
    const auto named = diskPaths().find(&file);
    if (named != diskPaths().end())
        return named->second;
    // The configuration may say where the file is (a server).
    const std::string& configured = server::configuredLocation();
    return configured.empty() ? file.name + ".db" : configured;
}

bool atServerLocation(const FileDeclaration& file)
{
    // Without a copy of the location: every operation asks.
    const auto named = diskPaths().find(&file);
    return server::isServerLocation(named != diskPaths().end() ? named->second : server::configuredLocation());
}

std::string tableName(const FileDeclaration& file)
{
    return quoted(file.name);
}

std::string indexName(const KeyDeclaration& key)
{
    return quoted(storedIndexName(key));
}

// Unquoted, because buildKeys binds it as a value to compare with the schema's name column;
// indexName is the form for use inside SQL.
std::string storedIndexName(const KeyDeclaration& key)
{
    return withoutPrefix(key.label);
}

int keyField(const KeyDeclaration& key)
{
    if (!key.file || key.components.size() != 1)
        return -1;
    // Components count from 1: component 3 is field 2, while 0 becomes -1 and is refused below.
    const int field = key.components.front() - 1;
    return field >= 0 && field < static_cast<int>(key.file->fields.size()) ? field : -1;
}

int keyIndex(const KeyDeclaration& key)
{
    if (!key.file)
        return -1;
    const auto& keys = key.file->keys;
    for (size_t index = 0; index < keys.size(); ++index) {
        // The label is compared as well, so a copy of a key declaration still finds its place.
        if (&keys[index] == &key || keys[index].label == key.label)
            return static_cast<int>(index);
    }
    return -1;
}

std::string columnOf(const FieldDeclaration& field)
{
    return columnName(field);
}

std::string createTableSql(const FileDeclaration& file)
{
    return createTableSql(file, file.name, KEY_COLLATION);
}

// earlierKeyCollation compares stored SQL with this text character by character, so even a change
// of spacing here stops existing tables from matching.
std::string createTableSql(const FileDeclaration& file, const std::string& table, const std::string& keyCollation)
{
    std::string sql = "CREATE TABLE " + quoted(table) + " (id INTEGER PRIMARY KEY";
    for (size_t index = 0; index < file.fields.size(); ++index) {
        sql += ", " + columnName(file.fields[index]) + " TEXT NOT NULL";
        // A key field compares by its key's order wherever it is compared.
        for (const auto& key : file.keys) {
            // The first key declared on a field decides its collation. The index takes it over
            // from the column, since createIndexSql names none.
            if (keyField(key) == static_cast<int>(index)) {
                sql += " COLLATE " + (key.ignoreCase ? keyCollation : std::string("BINARY"));
                break;
            }
        }
    }
    return sql + ")";
}

std::optional<std::string> earlierKeyCollation(const std::string& storedSql, const FileDeclaration& file)
{
    // The declared table's SQL with a mark where the key order is named;
    // the stored SQL must match it piece for piece, one name in every gap.
    const std::string mark(1, '\0');
    // For a stored table that says COLLATE KEYTEXT1, the text before the mark matches, KEYTEXT1 is
    // read as the name, and the text after it is matched in turn.
    const std::string pattern = createTableSql(file, file.name, mark);
    std::string name;
    size_t at = 0;
    size_t from = 0;
    for (size_t gap = pattern.find(mark); gap != std::string::npos; gap = pattern.find(mark, from)) {
        const std::string piece = pattern.substr(from, gap - from);
        // The offset never passes the end of storedSql, as it moves only over matched or scanned
        // characters; beyond the end, compare would throw.
        if (storedSql.compare(at, piece.size(), piece) != 0)
            return std::nullopt;
        at += piece.size();
        size_t end = at;
        while (end < storedSql.size() &&
               (std::isalnum(static_cast<unsigned char>(storedSql[end])) || storedSql[end] == '_'))
            ++end;
        const std::string named = storedSql.substr(at, end - at);
        if (named.empty() || (!name.empty() && named != name))
            return std::nullopt;
        name = named;
        at = end;
        from = gap + mark.size();
    }
    // Without a key that ignores case there is no gap and the name stays empty. The last
    // comparison covers both remainders in full, so extra text at the end is refused too.
    if (name.empty() || name == KEY_COLLATION || storedSql.compare(at, std::string::npos, pattern, from) != 0)
        return std::nullopt;
    return name;
}

std::string remakeTableSql(const FileDeclaration& file)
{
    const std::string table = tableName(file);
    const std::string aside = quoted(file.name + "-remade");
    std::string columns = "id";
    for (const auto& field : file.fields)
        columns += ", " + columnName(field);
    // The order matters: records are copied before the old table goes, and its name must be free
    // before the rename. Naming id in both column lists keeps the record ids. These are several
    // statements, so they belong in one transaction, as buildKeys runs them.
    return createTableSql(file, file.name + "-remade", KEY_COLLATION) + "; INSERT INTO " + aside + " (" +
           columns + ") SELECT " + columns + " FROM " + table + "; DROP TABLE " + table + "; ALTER TABLE " +
           aside + " RENAME TO " + table;
}

// buildKeys compares this text with the stored index's SQL and drops and recreates the index if
// they differ. Uniqueness follows the column's collation: under the key order, "Mü" and "mu" are
// duplicates.
std::string createIndexSql(const KeyDeclaration& key)
{
    return std::string("CREATE ") + (key.duplicates ? "" : "UNIQUE ") + "INDEX " + indexName(key) +
           " ON " + tableName(*key.file) + " (" + keyColumn(key) + ")";
}

KeyReadSql keyReadSql(const KeyDeclaration& key, const std::string& chosen)
{
    // The key's entries walked on its own b-tree, each record taken from
    // the table by the id its entry gives: the entry's key value beside the
    // record's shows whether the two agree, and a record that is missing
    // comes back as a row without an id.
    const FileDeclaration& file = *key.file;
    const std::string column = keyColumn(key);
    // With three fields, column 0 is the entry's id, 1 to 3 are the fields, 4 is the entry's key
    // value and 5 the id of the record found.
    std::string select = "SELECT k.id";
    for (const auto& field : file.fields)
        select += ", r." + columnName(field);
    select += ", k." + column + ", r.id FROM " + tableName(file) + " AS k INDEXED BY " + indexName(key) +
              " LEFT JOIN " + tableName(file) + " AS r ON r.id = k.id";
    // The id breaks ties, so every entry has one definite place. The index already holds its
    // entries in this order, which spares a sort.
    const std::string ascending = " ORDER BY k." + column + ", k.id";
    const std::string descending = " ORDER BY k." + column + " DESC, k.id DESC";
    // Going on from a place takes a tie query, then a beyond query. With entries (A,5), (A,9) and
    // (B,2), nextTie after (A,5) gives (A,9); after that it gives nothing, and nextBeyond from A
    // gives (B,2).
    const std::string one = " LIMIT 1";
    // The condition is inserted as it stands, so one with an OR at its top level must come in
    // brackets, or the OR would escape the key bounds.
    const std::string also = chosen.empty() ? "" : " AND " + chosen;
    const std::string all = chosen.empty() ? "" : " WHERE " + chosen;
    // The queries from an end and beyond a key value have no limit: a
    // shared read may go on stepping them (see ReadCursor).
    return {
        select + all + ascending,
        select + all + descending,
        select + " WHERE k." + column + " = ?1 AND k.id > ?2" + also + ascending + one,
        select + " WHERE k." + column + " > ?1" + also + ascending,
        select + " WHERE k." + column + " = ?1 AND k.id < ?2" + also + descending + one,
        select + " WHERE k." + column + " < ?1" + also + descending,
    };
}

RecordSql recordSql(const FileDeclaration& file)
{
    std::string columns;
    std::string values;
    std::string assignments;
    for (size_t index = 0; index < file.fields.size(); ++index) {
        // With three fields, the insert takes ?1 to ?3 and the update takes the id as ?4. The
        // insert leaves the id out, so SQLite assigns it.
        const std::string number = "?" + std::to_string(index + 1);
        const std::string separator = index == 0 ? "" : ", ";
        columns += separator + columnName(file.fields[index]);
        values += separator + number;
        assignments += separator + columnName(file.fields[index]) + " = " + number;
    }
    const std::string table = tableName(file);
    return {
        selectColumns(file) + " WHERE id = ?1",
        "INSERT INTO " + table + " (" + columns + ") VALUES (" + values + ")",
        "UPDATE " + table + " SET " + assignments + " WHERE id = ?" + std::to_string(file.fields.size() + 1),
        "DELETE FROM " + table + " WHERE id = ?1",
        "SELECT count(*) FROM " + table,
    };
}

std::string countTableSql(const FileDeclaration& file)
{
    // NOT INDEXED keeps SQLite from counting a smaller index instead, which would say nothing
    // about the table itself.
    return "SELECT count(*) FROM " + tableName(file) + " NOT INDEXED";
}

// Relies on the columns being NOT NULL: a NULL would fail the condition and drop out of the count.
std::string countKeySql(const KeyDeclaration& key)
{
    // The condition holds for every entry; it makes SQLite walk the key's
    // own b-tree rather than whichever b-tree is smallest.
    return "SELECT count(*) FROM " + tableName(*key.file) + " INDEXED BY " + indexName(key) + " WHERE " +
           keyColumn(key) + " >= ''";
}

std::string recordEntriesSql(const KeyDeclaration& key)
{
    // The key's index holds both columns, so without NOT INDEXED SQLite could answer from it, and
    // a comparison with keyEntriesSql would set the index against itself.
    return "SELECT id, " + keyColumn(key) + " FROM " + tableName(*key.file) + " NOT INDEXED";
}

std::string keyEntriesSql(const KeyDeclaration& key)
{
    const std::string column = keyColumn(key);
    return "SELECT id, " + column + " FROM " + tableName(*key.file) + " INDEXED BY " + indexName(key) +
           " ORDER BY " + column + ", id";
}

} // namespace rt::files

namespace rt {

// An empty path removes the entry, so diskName falls back to the configured location or the
// default name.
void setDiskPath(const FileDeclaration& file, std::string path)
{
    if (path.empty())
        files::diskPaths().erase(&file);
    else
        files::diskPaths()[&file] = std::move(path);
}

} // namespace rt
