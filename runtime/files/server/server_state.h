#pragma once
// What the server engine keeps: the open files, one connection each,
// shared by every procedure thread, and each thread's key sequence,
// current record and page read ahead of a file.

#include "runtime/files/keyed_file.h"
#include "runtime/files/server/server_table.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt::files::server {

struct ServerOpen {
    explicit ServerOpen(TableLayout layout) : table(std::move(layout)) {}
    ServerTable table;
    std::uint64_t generation = 0; // tells the thread states of an earlier open apart
};

struct ServerSequence {
    enum class Mode {
        None,     // not set: reads fail
        Start,    // next reads the first record, previous the last
        KeyValue, // next: the first whose key is not less; previous: the last not greater
        Position, // at a record, inclusive
        After,    // beyond a record that was read
    };
    Mode mode = Mode::None;
    std::string sortKey;
    std::int64_t id = 0;
};

// Rows fetched beyond the last one read, in the direction they were read.
// A run through the file (each read going on from the last row a page
// gave) outlives its pages: what it took while the last one stood sizes
// the next, so that a run pays about one statement each time its thread
// stops running, however large the file.
struct ReadAhead {
    std::vector<Row> rows; // the nearest last, so that taking one is a pop
    bool forward = true;
    std::uint64_t epoch = 0; // valid while the engine's read epoch is this
    std::chrono::steady_clock::time_point since;
    int page = 0; // the rows the fetch asked for
    ServerSequence end; // after the page's farthest row when the file ends there; else None
    // The run: the last row taken from a page, and the rows taken since
    // the pages were last dropped.
    std::string lastSortKey;
    std::int64_t lastId = 0;
    bool running = false;
    long taken = 0;
};

struct ServerThreadState {
    std::uint64_t generation = 0;
    ServerSequence sequence;
    bool hasCurrent = false;
    std::int64_t currentId = 0;
    std::vector<std::string> currentFields;
    ReadAhead ahead;
};

// Whether a record (its fields as stored) is one a choice in a key holds,
// as the file on disk tests it: the key's value in key order, ranges
// bytewise, equal texts as the key order compares them, filled fields not
// empty.
bool holds(const RecordChoice& choice, const KeyDeclaration& key, const std::vector<std::string>& fields);

// The open file of a declaration, or nullptr (error 37 set).
ServerOpen* openOf(const FileDeclaration& file);
// The calling thread's state for an open file; fresh after every open.
ServerThreadState& stateOf(const FileDeclaration& file, const ServerOpen& open);
// Pages read ahead are taken only while the epoch stays: it moves when a
// procedure thread stops running and when this program writes.
std::uint64_t readEpoch();
void endReadsAhead();

} // namespace rt::files::server
