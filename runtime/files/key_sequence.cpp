// The key sequence: where a thread's next read starts, and the reads.
// Every read is one or two indexed range queries from the saved place in
// the key, or the next row of one still stepping, so a step costs the same
// on a small file as on a large one.

#include "runtime/files/position_text.h"
#include "runtime/files/record_access.h"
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

// Whether the query beyond a key value stands stepping at the record the
// sequence goes on from: its next row is then the next record.
bool cursorFollows(const OpenFile& open, const Statement& beyond, const KeySequence& from)
{
    return open.cursor.statement == &beyond && from.mode == Mode::After && from.id == open.cursor.id &&
           from.value == open.cursor.value;
}

// First the records that share the saved key value (beyond the saved id),
// then those beyond the key value itself. Both queries run in one read
// transaction (one of their own unless one is open): one lock of the file,
// not two. Inside a shared read the query beyond is left stepping, so that
// a run of reads seeks the key once.
int readFrom(OpenFile& open, Statement& tie, Statement& beyond, std::int64_t idBound, const FileDeclaration& file,
             ThreadFileState& state)
{
    const KeySequence from = state.sequence;
    const bool own = !enterRead(open);
    const bool keep = !own && open.sharedRead;
    if (keep && cursorFollows(open, beyond, from)) {
        const int rc = takeRow(beyond, file, state, from.key);
        if (rc == SQLITE_ROW)
            open.cursor = {&beyond, state.sequence.value, state.sequence.id};
        else
            open.cursor = {};
        return rc;
    }
    if (own) {
        open.beginRead.step();
        open.beginRead.reset();
    }
    tie.bind(1, from.value);
    tie.bind(2, idBound);
    // A record read again by its position leaves the query beyond where it
    // stands: the read after it goes on from there.
    int rc = readRow(tie, file, state, from.key);
    if (rc == SQLITE_DONE) {
        dropCursor(open);
        beyond.bind(1, from.value);
        rc = takeRow(beyond, file, state, from.key);
        if (rc == SQLITE_ROW && keep)
            open.cursor = {&beyond, state.sequence.value, state.sequence.id};
        else if (rc == SQLITE_ROW)
            beyond.reset();
    }
    if (own) {
        open.endRead.step();
        open.endRead.reset();
    }
    return rc;
}

void read(const FileDeclaration& file, bool forward)
{
    FileAccess at;
    if (!accessFile(file, at))
        return;
    ThreadFileState& state = *at.state;
    const KeySequence from = state.sequence;
    int rc = SQLITE_DONE;
    if (from.mode != Mode::None) {
        KeyStatements& key = at.open->keys[static_cast<size_t>(from.key)];
        Statement& tie = forward ? key.nextTie : key.previousTie;
        Statement& beyond = forward ? key.nextBeyond : key.previousBeyond;
        switch (from.mode) {
        case Mode::Start:
            enterRead(*at.open); // one statement: outside a transaction it is its own
            rc = readRow(forward ? key.first : key.last, file, state, from.key);
            break;
        case Mode::KeyValue:
            rc = readFrom(*at.open, tie, beyond, forward ? LOWEST_ID : HIGHEST_ID, file, state);
            break;
        case Mode::Position: // the record itself is the first one read
            rc = readFrom(*at.open, tie, beyond, forward ? from.id - 1 : from.id + 1, file, state);
            break;
        case Mode::After:
            rc = readFrom(*at.open, tie, beyond, from.id, file, state);
            break;
        case Mode::None:
            break;
        }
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
    FileAccess at;
    int index = 0;
    if (!keyAccess(key, at, index))
        return;
    at.state->sequence = {Mode::Start, index, {}, 0};
    setError(error::NONE);
}

void setToKey(const KeyDeclaration& key)
{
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
    read(file, true);
}

void readPrevious(const FileDeclaration& file)
{
    read(file, false);
}

std::string position(const KeyDeclaration& key)
{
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

void rereadByPosition(const KeyDeclaration& key, const std::string& text)
{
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
