// The key sequence of a file on a server: keyset reads from the saved
// place in the key, a page ahead at a time.

#include "runtime/files/file_layout.h"
#include "runtime/files/key_collation.h"
#include "runtime/files/position_text.h"
#include "runtime/files/server/server_files.h"
#include "runtime/files/server/server_state.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace rt::files::server {

namespace {

using Mode = ServerSequence::Mode;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t HIGHEST_ID = std::numeric_limits<std::int64_t>::max();
constexpr auto LONGEST_READ_AHEAD = std::chrono::milliseconds(50);
// A page as a browse shows it fits the first fetch; a run on through the
// file fetches ever larger pages, up to the largest, which bounds what a
// run holds whatever the file's size. A page used up while it stood is
// followed by one four times as large, so that a browse's page of up to
// 159 rows (a list as tall as a screen) costs at most two statements.
constexpr int FIRST_PAGE = 32;
constexpr int GROWTH = 4;
constexpr int LARGEST_PAGE = 4096;

struct KeyAccess {
    ServerOpen* open = nullptr;
    ServerThreadState* state = nullptr;
    int field = 0;
};

bool keyAccess(const KeyDeclaration& key, KeyAccess& out)
{
    if (!key.file) {
        setError(error::FILE_NOT_OPEN);
        return false;
    }
    out.open = openOf(*key.file);
    if (!out.open)
        return false;
    out.state = &stateOf(*key.file, *out.open);
    out.field = keyField(key);
    if (keyIndex(key) != 0 || out.field < 0) {
        setError(error::INVALID_KEY_FILE);
        return false;
    }
    return true;
}

// The place a read starts beyond, in the direction read; none from the
// start backwards.
struct Bound {
    std::string sortKey;
    std::int64_t id = 0;
};

std::optional<Bound> boundOf(const ServerSequence& from, bool forward)
{
    switch (from.mode) {
    case Mode::Start:
        return forward ? std::optional<Bound>(Bound{}) : std::nullopt;
    case Mode::KeyValue:
        return Bound{from.sortKey, forward ? 0 : HIGHEST_ID};
    case Mode::Position: // the record itself is the first one read
        return Bound{from.sortKey, forward ? from.id - 1 : from.id + 1};
    case Mode::After:
        return Bound{from.sortKey, from.id};
    case Mode::None:
        break;
    }
    return std::nullopt;
}

bool beyond(const Row& row, const std::optional<Bound>& bound, bool forward)
{
    if (!bound)
        return true;
    const int order = row.sortKey.compare(bound->sortKey);
    if (order != 0)
        return forward ? order > 0 : order < 0;
    return forward ? row.id > bound->id : row.id < bound->id;
}

bool aheadStands(const ReadAhead& ahead)
{
    return ahead.epoch == readEpoch() && Clock::now() - ahead.since < LONGEST_READ_AHEAD;
}

// Reads go on through the page from beyond its last row taken, and from a
// position at the page's nearest row, which is then the first one read.
bool aheadServes(const ReadAhead& ahead, const ServerSequence& from, bool forward)
{
    if (ahead.forward != forward || ahead.rows.empty() || !aheadStands(ahead))
        return false;
    const Row& nearest = ahead.rows.back();
    return from.mode == Mode::After ||
           (from.mode == Mode::Position && nearest.id == from.id && nearest.sortKey == from.sortKey);
}

// Whether a read goes on from the last row a page gave, in its direction.
bool runGoesOn(const ReadAhead& ahead, const ServerSequence& from, bool forward)
{
    return ahead.running && from.mode == Mode::After && ahead.forward == forward && from.id == ahead.lastId &&
           from.sortKey == ahead.lastSortKey;
}

// The rows the next fetch asks for. A run that used up its page while it
// stood takes twice as many; one whose page was dropped (its thread
// stopped, the program wrote, the page grew old) as many as it took while
// its pages stood, and a quarter more, since it will likely go on at the
// same pace until it is dropped again.
int nextPage(const ReadAhead& ahead, bool goesOn, bool usedUp)
{
    if (!goesOn)
        return FIRST_PAGE;
    if (usedUp)
        return std::min(ahead.page * GROWTH, LARGEST_PAGE);
    return static_cast<int>(std::clamp(ahead.taken + ahead.taken / 4, long{FIRST_PAGE}, long{LARGEST_PAGE}));
}

// Fetches the page beyond a bound into the thread's read-ahead, the
// nearest row last.
bool fetch(ServerOpen& open, ServerThreadState& state, const std::optional<Bound>& bound, bool forward)
{
    ReadAhead& ahead = state.ahead;
    const bool goesOn = runGoesOn(ahead, state.sequence, forward);
    const bool usedUp = goesOn && ahead.rows.empty() && aheadStands(ahead);
    const int page = nextPage(ahead, goesOn, usedUp);
    std::vector<Row> rows;
    const bool done = !bound ? open.table.readLast(page, rows)
                      : forward ? open.table.readAfter(bound->sortKey, bound->id, page, rows)
                                : open.table.readBefore(bound->sortKey, bound->id, page, rows);
    std::reverse(rows.begin(), rows.end());
    // A page that came short (not one that failed) reached the end of the
    // file: nothing lies beyond its farthest row.
    ahead.end = {};
    if (done && static_cast<int>(rows.size()) < page) {
        if (!rows.empty())
            ahead.end = {Mode::After, rows.front().sortKey, rows.front().id};
        else if (state.sequence.mode == Mode::After)
            ahead.end = state.sequence;
    }
    ahead.rows = std::move(rows);
    ahead.forward = forward;
    ahead.epoch = readEpoch();
    ahead.since = Clock::now();
    ahead.page = page;
    if (!usedUp)
        ahead.taken = 0; // the pages stand afresh
    ahead.running = goesOn;
    return done;
}

// Whether a read goes on from where a page that stands found the end of
// the file: it finds no further record without asking the server again.
bool aheadEnded(const ReadAhead& ahead, const ServerSequence& from, bool forward)
{
    return ahead.end.mode == Mode::After && from.mode == Mode::After && from.id == ahead.end.id &&
           from.sortKey == ahead.end.sortKey && ahead.forward == forward && aheadStands(ahead);
}

// Takes the nearest row of the page; the run goes on from it.
Row takeAhead(ReadAhead& ahead)
{
    Row row = std::move(ahead.rows.back());
    ahead.rows.pop_back();
    ahead.lastSortKey = row.sortKey;
    ahead.lastId = row.id;
    ahead.running = true;
    ++ahead.taken;
    return row;
}

void takeRow(const FileDeclaration& file, ServerThreadState& state, Row row)
{
    RecordBuffer& buffer = file.recordBuffer();
    for (int index = 0; index < buffer.fieldCount() && index < static_cast<int>(row.fields.size()); ++index)
        buffer.field(index) = row.fields[static_cast<size_t>(index)];
    state.sequence = {Mode::After, std::move(row.sortKey), row.id};
    state.hasCurrent = true;
    state.currentId = row.id;
    state.currentFields = std::move(row.fields);
}

void read(const FileDeclaration& file, bool forward)
{
    ServerOpen* open = openOf(file);
    if (!open)
        return;
    ServerThreadState& state = stateOf(file, *open);
    if (state.sequence.mode == Mode::None) {
        state.hasCurrent = false;
        setError(error::RECORD_NOT_AVAILABLE);
        return;
    }
    const KeyDeclaration& key = file.keys.front();
    const RecordChoice choice = recordChoice(key);
    // A read that finds nothing leaves the sequence where it was.
    const ServerSequence from = state.sequence;
    const auto fail = [&] {
        state.hasCurrent = false;
        state.sequence = from;
        state.ahead.rows.clear();
    };
    for (;;) {
        const std::optional<Bound> bound = boundOf(state.sequence, forward);
        if (!aheadServes(state.ahead, state.sequence, forward) && !aheadEnded(state.ahead, state.sequence, forward) &&
            !fetch(*open, state, bound, forward))
            return fail();
        if (state.ahead.rows.empty()) {
            fail();
            setError(error::RECORD_NOT_AVAILABLE); // no further record
            return;
        }
        Row row = takeAhead(state.ahead);
        // A read that did not move on in the key order found the key
        // damaged; it never gives a record twice or out of order.
        if (!beyond(row, bound, forward)) {
            fail();
            setError(error::DRIVER_ERROR, "the order of the key is damaged", "XX001");
            return;
        }
        if (choice.holdsAll() || holds(choice, key, row.fields)) {
            takeRow(file, state, std::move(row));
            setError(error::NONE);
            return;
        }
        state.sequence = {Mode::After, std::move(row.sortKey), row.id}; // not chosen: on past it
    }
}

} // namespace

void setToStart(const KeyDeclaration& key)
{
    KeyAccess at;
    if (!keyAccess(key, at))
        return;
    at.state->sequence = {Mode::Start, {}, 0};
    setError(error::NONE);
}

void setToKey(const KeyDeclaration& key)
{
    KeyAccess at;
    if (!keyAccess(key, at))
        return;
    const std::string value = ServerTable::stored(key.file->recordBuffer().field(at.field).clip());
    at.state->sequence = {Mode::KeyValue, keySortText(value), 0};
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
    KeyAccess at;
    if (!keyAccess(key, at))
        return {};
    if (!at.state->hasCurrent) {
        setError(error::RECORD_NOT_AVAILABLE);
        return {};
    }
    setError(error::NONE);
    return formatPosition({at.state->currentId, at.state->currentFields[static_cast<size_t>(at.field)]});
}

std::int64_t recordNumber(const KeyDeclaration& key)
{
    KeyAccess at;
    if (!keyAccess(key, at))
        return 0;
    return at.state->hasCurrent ? at.state->currentId : 0;
}

void resetToPosition(const KeyDeclaration& key, const std::string& text)
{
    KeyAccess at;
    if (!keyAccess(key, at))
        return;
    // Reads after a failed reset fail too, rather than go on elsewhere.
    const auto parsed = parsePosition(text);
    const ServerSequence to = parsed ? ServerSequence{Mode::Position,
                                                      keySortText(ServerTable::stored(parsed->keyValue)), parsed->id}
                                     : ServerSequence{};
    // Back on the record just read from a page that stands (as a locate
    // does): the page read on from it still serves, with it at its top.
    ServerThreadState& state = *at.state;
    const ServerSequence& was = state.sequence;
    if (parsed && state.hasCurrent && was.mode == Mode::After && was.id == to.id && was.sortKey == to.sortKey &&
        state.ahead.running && state.ahead.lastId == to.id && aheadStands(state.ahead))
        state.ahead.rows.push_back({to.id, to.sortKey, state.currentFields});
    state.sequence = to;
    setError(parsed ? error::NONE : error::RECORD_NOT_FOUND);
}

void rereadByPosition(const KeyDeclaration& key, const std::string& text)
{
    KeyAccess at;
    if (!keyAccess(key, at))
        return;
    const auto parsed = parsePosition(text);
    Row row;
    // Inside a transaction the record stays locked until it ends: what the
    // caller compares is what it rewrites.
    if (!parsed || !at.open->table.readById(parsed->id, at.open->table.inTransaction(), row)) {
        at.state->hasCurrent = false;
        if (!parsed)
            setError(error::RECORD_NOT_FOUND);
        return;
    }
    at.state->ahead.rows.clear();
    takeRow(*key.file, *at.state, std::move(row));
    setError(error::NONE);
}

} // namespace rt::files::server
