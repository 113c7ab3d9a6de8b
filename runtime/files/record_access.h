#pragma once
// What the key-sequence, record and transaction operations share: the
// open file with the calling thread's state, and taking a read row into
// the thread's record buffer.

#include "runtime/files/open_files.h"

namespace rt::files {

struct FileAccess {
    OpenFile* open = nullptr;
    ThreadFileState* state = nullptr;
};

// The open file and the calling thread's state for it; error 37 when the
// file is not open.
bool accessFile(const FileDeclaration& file, FileAccess& out);

// Steps a read statement once. With a row, the row goes into the calling
// thread's record buffer, becomes the current record, and the thread's
// sequence goes on from it in the given key. Returns the SQLite result
// code; a failure other than "no row" has set the error state already.
int readRow(Statement& statement, const FileDeclaration& file, ThreadFileState& state, int key);
// As readRow, but with a row the statement is left stepping, to be reset
// by the caller.
int takeRow(Statement& statement, const FileDeclaration& file, ThreadFileState& state, int key);

// The record buffer's fields as they are stored: without trailing blanks.
std::vector<std::string> storedFields(const FileDeclaration& file);

} // namespace rt::files
