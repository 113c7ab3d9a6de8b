#pragma once
// What the key-sequence, record and transaction operations share: the
// open file with the calling thread's state, and taking a read row into
// the thread's record buffer.

#include "runtime/files/open_files.h"

#include <optional>
#include <string>

namespace rt::files {

struct FileAccess {
    OpenFile* open = nullptr;
    ThreadFileState* state = nullptr;
};

// The open file and the calling thread's state for it; error 37 when the
// file is not open.
bool accessFile(const FileDeclaration& file, FileAccess& out);

// The key values a choice of records holds: from `from` on, and before
// `end` where there is one.
struct KeyBounds {
    std::string from;
    std::optional<std::string> end;
};

// What a read in key order must give: a row past where the sequence
// stood, in the direction read, whose record agrees with the key's entry.
struct KeyRead {
    const KeySequence& from;
    bool forward;
    // A choice's bounds on the key's value: the search of the key keeps to
    // them, so an entry outside them shows its order damaged.
    const KeyBounds* bounds = nullptr;
};

// What a read in key order that found the key damaged ends with: the file
// is marked, and the read fails with SQLite's "malformed" (90). The result
// code to return.
int keyDamaged(sqlite3* db);

// Whether a key's last entry in the direction read (its first or last
// statement) lies at or before the place read from: a search beyond that
// place then rightly found nothing. A key whose order is damaged can make
// a search miss every entry that follows.
bool endsAt(Statement& end, const KeyDeclaration& key, const KeyRead& read);

// Steps a read statement once. With a row, the row goes into the calling
// thread's record buffer, becomes the current record, and the thread's
// sequence goes on from it in the given key. Returns the SQLite result
// code; a failure other than "no row" has set the error state already.
// A read in key order (the key's read statements) that gives anything but
// what it must has found the key damaged: nothing is taken (keyDamaged).
int readRow(Statement& statement, const FileDeclaration& file, ThreadFileState& state, int key,
            const KeyRead* read = nullptr);
// As readRow, but with a row the statement is left stepping, to be reset
// by the caller.
int takeRow(Statement& statement, const FileDeclaration& file, ThreadFileState& state, int key,
            const KeyRead* read = nullptr);

// The record buffer's fields as they are stored: without trailing blanks.
std::vector<std::string> storedFields(const FileDeclaration& file);

} // namespace rt::files
