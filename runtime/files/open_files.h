#pragma once
// The files this program has open, one connection each, shared by every
// procedure thread; and what each procedure thread keeps of its own for a
// file: its key sequence and its current record.

#include "runtime/files/file_layout.h"
#include "runtime/files/sqlite_db.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rt::files {

struct KeyStatements {
    Statement first, last, nextTie, nextBeyond, previousTie, previousBeyond;
};

// A read query left stepping inside a shared read, at the record it
// returned last: the next read on from that record takes its next row
// instead of seeking the key afresh.
struct ReadCursor {
    Statement* statement = nullptr; // null: none is stepping
    std::string value;              // the key value of the record it returned
    std::int64_t id = 0;
    std::string choice;             // the values of the choice bound to it
};

// The queries of a shape of choice (the fields its conditions name).
struct ChosenQueries {
    KeyStatements reads;
    Statement count;
    Statement countOnTable; // the same count on the table alone, as a check of the key
};

struct OpenFile {
    Db db;
    std::uint64_t generation = 0; // tells the thread states of an earlier open apart
    std::vector<KeyStatements> keys; // in declaration order
    Statement byId, insert, update, remove, count;
    Statement countOnTable; // the records counted on the table alone, as a check of the key
    Statement beginRead, endRead; // one read transaction around reads that belong together
    // The read transaction that a procedure thread's reads share (see
    // shared_reads.h): open, and since when.
    bool sharedRead = false;
    std::chrono::steady_clock::time_point sharedReadSince;
    ReadCursor cursor; // only while the shared read is open
    // Made at the first read of each shape of choice, by key and shape.
    std::map<std::pair<int, std::string>, std::unique_ptr<ChosenQueries>> chosen;
};

// Where the next read of a thread starts.
struct KeySequence {
    enum class Mode {
        None,     // not set: reads fail
        Start,    // next reads the first record, previous the last
        KeyValue, // next: the first whose key is not less; previous: the last not greater
        Position, // at a record, inclusive: the next read in either direction may return it
        After,    // beyond a record that was read: reads go on from it
    };
    Mode mode = Mode::None;
    int key = 0;        // the key's index in the declaration
    std::string value;  // the key value, as stored
    std::int64_t id = 0;
};

// What a file was: changed by this connection or another since, it is
// another.
struct FileVersion {
    unsigned data = 0;        // SQLite's data version of the file
    std::int64_t changes = 0; // rows this connection has changed
    bool operator==(const FileVersion&) const = default;
};

// A run of reads through a key from one of its ends, each going on from
// the record the one before it read. A read that seeks the key afresh
// (the first of each shared read) may be led past entries of a damaged
// key that it never shows; at the run's end, the records it read are
// counted against those the file holds.
struct StraightRun {
    bool going = false;
    bool forward = true;
    int key = 0;
    std::string choice;      // the values of the choice it reads
    std::int64_t lastId = 0; // the record it read last
    long read = 0;
    FileVersion file; // as the run began
};

struct ThreadFileState {
    std::uint64_t generation = 0;
    KeySequence sequence;
    KeySequence readFrom; // where the read going on began
    bool hasCurrent = false;
    std::int64_t currentId = 0;
    // As stored, for its positions: after a read, only the fields that
    // keys order by.
    std::vector<std::string> currentFields;
    StraightRun run;
};

// Prepares a key's read queries; an SQLite result code.
int prepareKeyReads(sqlite3* db, const KeyReadSql& reads, KeyStatements& key);

// The open file of a declaration, or nullptr.
OpenFile* findOpen(const FileDeclaration& file);
// Takes a newly opened connection; its statements are prepared here. An
// SQLite result code.
int registerOpen(const FileDeclaration& file, Db db);
void unregisterOpen(const FileDeclaration& file);
// Every file open now.
std::vector<OpenFile*> openFileList();

// The calling thread's state for an open file; fresh after every open.
ThreadFileState& threadState(const FileDeclaration& file, const OpenFile& open);

// The busy timeout for new connections and those already open.
int busyTimeout();
void setBusyTimeoutForAll(int milliseconds);
// Makes a connection wait up to the busy timeout for another's lock. An
// SQLite result code.
int waitForLocks(sqlite3* db);

} // namespace rt::files
