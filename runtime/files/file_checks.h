#pragma once
// Connecting to a file on disk and making sure it is one of ours before
// anything could write to it. Each function sets the error state when it
// fails and returns the error code (0 for success).

#include "runtime/files/sqlite_db.h"
#include "runtime/files/keyed_file.h"

namespace rt::files {

// Opens a connection to the existing file of a declaration (never creates
// one, and reads nothing of it through SQLite yet): 2 when it is missing,
// 47 when its header is not ours, 90 when SQLite cannot open it, and, for
// writing, 90 when the file or its folder cannot be written. The
// connection has the key collation and the busy timeout.
int connect(const FileDeclaration& file, bool readOnly, Db& db);

// The file's layout against the declaration (47), read without writing;
// 46 for one of ours whose keys were made in an earlier key order.
int checkLayout(sqlite3* db, const FileDeclaration& file);

// Every key's index is there as declared and holds one entry per record
// (46 otherwise). The entries are counted on the key's own b-tree and on
// the table's: a missing or surplus entry shows in the counts, at the cost
// of one pass over each b-tree.
int checkKeys(sqlite3* db, const FileDeclaration& file);

// The same, and every key entry against its record: the entries, read in
// key order, must be in that order and carry exactly the record ids and
// key values of the records (46 otherwise). A missing entry beside a
// surplus one keeps the counts; this finds them, and an entry with another
// name, at the cost of reading every entry of each b-tree once.
int checkKeysThoroughly(sqlite3* db, const FileDeclaration& file);

// A page cache larger than SQLite's default, for large files. Only once the
// file is known to be ours: setting it reads the file.
int useLargerCache(sqlite3* db);

// Rollback journal, set and read back (WAL needs shared memory, which
// network shares lack).
int useRollbackJournal(sqlite3* db);

} // namespace rt::files
