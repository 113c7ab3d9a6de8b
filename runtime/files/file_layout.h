#pragma once
// How a declared keyed file is laid out in SQLite: one table named after
// the file, the record id as its INTEGER PRIMARY KEY, a text column per
// field (named after the field without its prefix), and an index per key
// (named after the key without its prefix) on its field in the key order.
// Ties in a key are in record-id order, the order the index keeps anyway.

#include "runtime/files/keyed_file.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rt::files {

// Written into every file we create; a file without it is not ours.
inline constexpr std::int32_t APPLICATION_ID = 0x4B455946; // "KEYF"
inline constexpr int LAYOUT_VERSION = 1;                   // PRAGMA user_version

std::string diskName(const FileDeclaration& file);
// Whether diskName is a server's location (isServerLocation).
bool atServerLocation(const FileDeclaration& file);
std::string tableName(const FileDeclaration& file);
std::string indexName(const KeyDeclaration& key);   // quoted for SQL
std::string storedIndexName(const KeyDeclaration& key); // as the schema lists it
// The field number (0-based) that a key orders by; -1 if the key is not
// one that this driver serves (a single field).
int keyField(const KeyDeclaration& key);
// The key's index in its file's declaration.
int keyIndex(const KeyDeclaration& key);

std::string createTableSql(const FileDeclaration& file);
// The same under another table name and with another key order named.
std::string createTableSql(const FileDeclaration& file, const std::string& table, const std::string& keyCollation);
std::string createIndexSql(const KeyDeclaration& key);

// A table made by an earlier version of this program, whose key order had
// another name: the collation that the stored SQL names where it is
// otherwise the declared table's; nothing for any other SQL.
std::optional<std::string> earlierKeyCollation(const std::string& storedSql, const FileDeclaration& file);
// Makes such a table anew as declared, with its records and their ids, and
// drops the old one with its indexes (which need not be readable: the old
// order may be unknown to this program).
std::string remakeTableSql(const FileDeclaration& file);

// Reads in key order give the record id that the key's entry holds, the
// record's fields in declaration order, the key value that the entry holds
// and the id of the record found (NULL when there is none).
struct KeyReadSql {
    std::string first;      // every record in key order
    std::string last;       // every record backwards
    std::string nextTie;    // ?1 key value, ?2 id: same key value, larger id
    std::string nextBeyond; // ?1 key value: larger key value, every such record in order
    std::string previousTie;
    std::string previousBeyond;
};
// With a condition (on k, the key's entry, and r, the record; its
// parameters from ?3 on), every query gives only the records it holds.
KeyReadSql keyReadSql(const KeyDeclaration& key, const std::string& chosen = {});

// A field's column, quoted for SQL.
std::string columnOf(const FieldDeclaration& field);

struct RecordSql {
    std::string byId;   // ?1 id
    std::string insert; // ?1.. the fields
    std::string update; // ?1.. the fields, then the id
    std::string remove; // ?1 id
    std::string count;
};
RecordSql recordSql(const FileDeclaration& file);

// Entries counted on each b-tree of its own, the table's and a key's.
std::string countTableSql(const FileDeclaration& file);
std::string countKeySql(const KeyDeclaration& key);

// Every entry as its record id and key value: the records', in id order,
// and a key's, in key order, read from the key's own b-tree alone.
std::string recordEntriesSql(const KeyDeclaration& key);
std::string keyEntriesSql(const KeyDeclaration& key);

} // namespace rt::files
