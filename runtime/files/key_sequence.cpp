// The key sequence: where a thread's next read starts, and the reads.
// Every read is one or two indexed range queries from the saved place in
// the key, or the next row of one still stepping, so a step costs the same
// on a small file as on a large one. Every read checks what the key gave
// (see KeyRead): a damaged key fails a read, never loops it. A run through
// the key from an end is counted against the file at its end (see
// StraightRun): a damaged key fails it there rather than end it short.

#include "runtime/files/server/server_files.h"
#include "runtime/files/position_text.h"
#include "runtime/files/record_access.h"
#include "runtime/files/record_choice.h"
#include "runtime/files/shared_reads.h"

#include <limits>

namespace rt {

using namespace files;

namespace {

using Mode = KeySequence::Mode;
constexpr std::int64_t LOWEST_ID = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t HIGHEST_ID = std::numeric_limits<std::int64_t>::max();

bool keyAccess(const KeyDeclaration& key, FileAccess& out, int& index)
{
    if (!key.file) {
        setError(error::FILE_NOT_OPEN);
        return false;
    }
    if (!accessFile(*key.file, out))
        return false;
    index = keyIndex(key);
    if (index < 0 || keyField(key) < 0) {
        setError(error::INVALID_KEY_FILE);
        return false;
    }
    return true;
}

// The reads of one direction in a key.
struct Direction {
    bool forward;
    Statement& all;    // every entry from the end in this direction on
    Statement& tie;    // the same key value, beyond an id
    Statement& beyond; // beyond a key value
    Statement& end;    // every entry from the other end on: the last entry first
    const KeyDeclaration& key;
    const KeyQueries& queries; // the thread's choice, bound to each query before it steps

    Direction(const KeyQueries& chosen, const KeyDeclaration& declaration, bool forwards)
        : forward(forwards), all(forwards ? chosen.reads->first : chosen.reads->last),
          tie(forwards ? chosen.reads->nextTie : chosen.reads->previousTie),
          beyond(forwards ? chosen.reads->nextBeyond : chosen.reads->previousBeyond),
          end(forwards ? chosen.reads->last : chosen.reads->first), key(declaration), queries(chosen)
    {
    }
};

// Whether a query of this direction stands stepping at the record the
// sequence goes on from: its next row is then the next record.
bool cursorFollows(const OpenFile& open, const Direction& direction, const KeySequence& from)
{
    const Statement* stepping = open.cursor.statement;
    return (stepping == &direction.all || stepping == &direction.beyond) && from.mode == Mode::After &&
           from.id == open.cursor.id && from.value == open.cursor.value &&
           open.cursor.choice == direction.queries.choice;
}

// Takes the next row of a query that may be left stepping: inside a shared
// read it is (a run of reads then seeks the key once, or not at all from
// an end); otherwise it is reset.
int stepOn(OpenFile& open, Statement& query, bool keep, const FileDeclaration& file, ThreadFileState& state,
           const KeyRead& check, const std::string& choice)
{
    const int rc = takeRow(query, file, state, check.from.key, &check);
    if (rc == SQLITE_ROW && keep) {
        // In the strings it had: a run takes a row at every read.
        open.cursor.statement = &query;
        open.cursor.value.assign(state.sequence.value);
        open.cursor.id = state.sequence.id;
        open.cursor.choice.assign(choice);
    } else if (rc == SQLITE_ROW)
        query.reset();
    else
        open.cursor = {};
    return rc;
}

// From an end of the key, or from a place in it: first the records that
// share the saved key value (beyond the saved id), then those beyond the
// key value itself. The queries run in one read transaction (one of their
// own unless one is open): one lock of the file, not two.
int readFrom(OpenFile& open, const Direction& direction, const KeySequence& from, std::int64_t idBound,
             const FileDeclaration& file, ThreadFileState& state)
{
    const KeyRead check{from, direction.forward, &direction.queries.bounds};
    const bool own = !enterRead(open);
    const bool keep = !own && open.sharedRead;
    if (keep && cursorFollows(open, direction, from))
        return stepOn(open, *open.cursor.statement, keep, file, state, check, direction.queries.choice);
    if (own) {
        open.beginRead.step();
        open.beginRead.reset();
    }
    int rc = SQLITE_DONE;
    if (from.mode == Mode::Start) {
        dropCursor(open);
        direction.queries.bind(direction.all);
        rc = stepOn(open, direction.all, keep, file, state, check, direction.queries.choice);
    } else {
        direction.tie.bind(1, from.value);
        direction.tie.bind(2, idBound);
        direction.queries.bind(direction.tie);
        // A record read again by its position leaves the query stepping
        // where it stands: the read after it goes on from there.
        rc = readRow(direction.tie, file, state, from.key, &check);
        if (rc == SQLITE_DONE) {
            dropCursor(open);
            direction.beyond.bind(1, from.value);
            direction.queries.bind(direction.beyond);
            rc = stepOn(open, direction.beyond, keep, file, state, check, direction.queries.choice);
            // A key whose order is damaged can make the search miss every
            // entry that follows.
            if (rc == SQLITE_DONE) {
                direction.queries.bind(direction.end);
                if (!endsAt(direction.end, direction.key, check))
                    rc = keyDamaged(open.db.get());
            }
        }
    }
    if (own) {
        open.endRead.step();
        open.endRead.reset();
    }
    return rc;
}

FileVersion versionOf(sqlite3* db)
{
    FileVersion version;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version.data);
    version.changes = sqlite3_total_changes64(db);
    return version;
}

// Whether a read goes on with the thread's run through the key: from the
// record that the run read last, in its direction, with its choice.
bool goesOn(const StraightRun& run, const KeySequence& from, const Direction& direction)
{
    return run.going && from.mode == Mode::After && from.key == run.key && from.id == run.lastId &&
           direction.forward == run.forward && direction.queries.choice == run.choice;
}

// The end of a run through the key: it must have read every record that
// the thread's choice holds, unless the file changed meanwhile and may
// rightly hold more or fewer. The result code to return.
int endRun(OpenFile& open, const StraightRun& run, const KeyQueries& queries)
{
    Statement& count = *queries.countOnTable;
    queries.bind(count);
    ResetAtEnd reset(count);
    if (const int rc = count.step(); rc != SQLITE_ROW) {
        setDriverError(open.db.get());
        return rc;
    }
    if (count.integer(0) != run.read && versionOf(open.db.get()) == run.file)
        return keyDamaged(open.db.get());
    return SQLITE_DONE;
}

// Follows the thread's run through the key (see StraightRun) over a read
// from `from` that ended with `rc`; the result code to return.
int followRun(OpenFile& open, ThreadFileState& state, const KeySequence& from, const Direction& direction, int rc)
{
    StraightRun& run = state.run;
    if (from.mode == Mode::Start)
        run = {true, direction.forward, from.key, direction.queries.choice, 0, 0, versionOf(open.db.get())};
    else if (!goesOn(run, from, direction))
        run.going = false;
    if (!run.going)
        return rc;
    if (rc == SQLITE_ROW) {
        ++run.read;
        run.lastId = state.currentId;
        return rc;
    }
    run.going = false;
    return rc == SQLITE_DONE ? endRun(open, run, direction.queries) : rc;
}

void read(const FileDeclaration& file, bool forward)
{
    FileAccess at;
    if (!accessFile(file, at))
        return;
    ThreadFileState& state = *at.state;
    // Where the read began, in the strings it had: the read moves the
    // sequence on.
    state.readFrom = state.sequence;
    const KeySequence& from = state.readFrom;
    int rc = SQLITE_DONE;
    KeyQueries queries;
    if (from.mode != Mode::None && !keyQueries(*at.open, file, from.key, queries)) {
        state.hasCurrent = false;
        return;
    }
    if (from.mode != Mode::None) {
        const Direction direction(queries, file.keys[static_cast<size_t>(from.key)], forward);
        switch (from.mode) {
        case Mode::Start:
        case Mode::KeyValue:
            rc = readFrom(*at.open, direction, from, forward ? LOWEST_ID : HIGHEST_ID, file, state);
            break;
        case Mode::Position: // the record itself is the first one read
            rc = readFrom(*at.open, direction, from, forward ? from.id - 1 : from.id + 1, file, state);
            break;
        case Mode::After:
            rc = readFrom(*at.open, direction, from, from.id, file, state);
            break;
        case Mode::None:
            break;
        }
        rc = followRun(*at.open, state, from, direction, rc);
    }
    if (rc == SQLITE_ROW) {
        setError(error::NONE);
        return;
    }
    state.hasCurrent = false;
    if (rc == SQLITE_DONE)
        setError(error::RECORD_NOT_AVAILABLE); // no further record
}

} // namespace

void setToStart(const KeyDeclaration& key)
{
    if (key.file && server::serves(*key.file))
        return server::setToStart(key);
    FileAccess at;
    int index = 0;
    if (!keyAccess(key, at, index))
        return;
    at.state->sequence = {Mode::Start, index, {}, 0};
    setError(error::NONE);
}

void setToKey(const KeyDeclaration& key)
{
    if (key.file && server::serves(*key.file))
        return server::setToKey(key);
    FileAccess at;
    int index = 0;
    if (!keyAccess(key, at, index))
        return;
    const std::string value = key.file->recordBuffer().field(keyField(key)).clip();
    at.state->sequence = {Mode::KeyValue, index, value, 0};
    setError(error::NONE);
}

void readNext(const FileDeclaration& file)
{
    if (server::serves(file))
        return server::readNext(file);
    read(file, true);
}

void readPrevious(const FileDeclaration& file)
{
    if (server::serves(file))
        return server::readPrevious(file);
    read(file, false);
}

std::string position(const KeyDeclaration& key)
{
    if (key.file && server::serves(*key.file))
        return server::position(key);
    FileAccess at;
    int index = 0;
    if (!keyAccess(key, at, index))
        return {};
    if (!at.state->hasCurrent) {
        setError(error::RECORD_NOT_AVAILABLE);
        return {};
    }
    setError(error::NONE);
    return formatPosition({at.state->currentId, at.state->currentFields[static_cast<size_t>(keyField(key))]});
}

void resetToPosition(const KeyDeclaration& key, const std::string& text)
{
    if (key.file && server::serves(*key.file))
        return server::resetToPosition(key, text);
    FileAccess at;
    int index = 0;
    if (!keyAccess(key, at, index))
        return;
    const auto parsed = parsePosition(text);
    if (!parsed) {
        // Reads after a failed reset fail too, rather than go on elsewhere.
        at.state->sequence = {};
        setError(error::RECORD_NOT_FOUND);
        return;
    }
    at.state->sequence = {Mode::Position, index, parsed->keyValue, parsed->id};
    setError(error::NONE);
}

std::int64_t recordNumber(const KeyDeclaration& key)
{
    if (key.file && server::serves(*key.file))
        return server::recordNumber(key);
    FileAccess at;
    int index = 0;
    if (!keyAccess(key, at, index))
        return 0;
    return at.state->hasCurrent ? at.state->currentId : 0;
}

void rereadByNumber(const KeyDeclaration& key, std::int64_t number)
{
    // The id is all a re-read looks for.
    rereadByPosition(key, formatPosition({number, {}}));
}

void rereadByPosition(const KeyDeclaration& key, const std::string& text)
{
    if (key.file && server::serves(*key.file))
        return server::rereadByPosition(key, text);
    FileAccess at;
    int index = 0;
    if (!keyAccess(key, at, index))
        return;
    const auto parsed = parsePosition(text);
    int rc = SQLITE_DONE;
    if (parsed) {
        enterRead(*at.open);
        at.open->byId.bind(1, parsed->id);
        rc = readRow(at.open->byId, *key.file, *at.state, index);
    }
    if (rc == SQLITE_ROW) {
        setError(error::NONE);
        return;
    }
    at.state->hasCurrent = false;
    if (rc == SQLITE_DONE)
        setError(error::RECORD_NOT_FOUND);
}

} // namespace rt
