#include "runtime/files/record_access.h"
#include "runtime/files/damage_marks.h"

namespace rt::files {

namespace {

// Whether a key entry (value, id) lies where a read from a place of the
// sequence may go: past it in the direction read, or at it where the
// place itself may be read again.
bool past(const KeySequence& from, bool forward, const KeyDeclaration& key, std::string_view value, std::int64_t id)
{
    using Mode = KeySequence::Mode;
    if (from.mode == Mode::Start)
        return true;
    int order = compareByKey(key, value, from.value);
    if (order == 0 && from.mode != Mode::KeyValue)
        order = id < from.id ? -1 : id > from.id ? 1 : 0;
    if (!forward)
        order = -order;
    return order > 0 || (order == 0 && from.mode != Mode::After);
}

// A row of a key's read statement: the entry's id, the record's fields,
// the entry's key value and the id of the record found. The record must
// be there and carry the entry's key value, and the entry must lie past
// the place read from, within the bounds of the thread's choice.
bool asTheKeyGives(const Statement& row, const KeyDeclaration& key, const KeyRead& read)
{
    const int fields = static_cast<int>(key.file->fields.size());
    if (row.isNull(fields + 2))
        return false; // the entry names a record that is not there
    const std::string_view entry = row.view(fields + 1);
    if (read.bounds && (compareByKey(key, entry, read.bounds->from) < 0 ||
                        (read.bounds->end && compareByKey(key, entry, *read.bounds->end) >= 0)))
        return false;
    return entry == row.view(keyField(key) + 1) && past(read.from, read.forward, key, entry, row.integer(0));
}

// The fields that keys order by, a bit each: their stored texts name the
// record in positions.
std::uint64_t keyFields(const FileDeclaration& file)
{
    std::uint64_t fields = 0;
    for (const KeyDeclaration& key : file.keys)
        if (const int field = keyField(key); field >= 0 && field < 64)
            fields |= std::uint64_t{1} << field;
    return fields;
}

} // namespace

bool accessFile(const FileDeclaration& file, FileAccess& out)
{
    out.open = findOpen(file);
    if (!out.open) {
        setError(error::FILE_NOT_OPEN);
        return false;
    }
    out.state = &threadState(file, *out.open);
    return true;
}

int keyDamaged(sqlite3* db)
{
    markDamaged(db);
    setDriverError(SQLITE_CORRUPT_INDEX, sqlite3_errstr(SQLITE_CORRUPT_INDEX));
    return SQLITE_CORRUPT_INDEX;
}

bool endsAt(Statement& end, const KeyDeclaration& key, const KeyRead& read)
{
    ResetAtEnd reset(end);
    if (end.step() != SQLITE_ROW)
        return true;
    const int fields = static_cast<int>(key.file->fields.size());
    return !past(read.from, read.forward, key, end.view(fields + 1), end.integer(0));
}

int readRow(Statement& statement, const FileDeclaration& file, ThreadFileState& state, int key, const KeyRead* read)
{
    ResetAtEnd reset(statement);
    return takeRow(statement, file, state, key, read);
}

int takeRow(Statement& statement, const FileDeclaration& file, ThreadFileState& state, int key, const KeyRead* read)
{
    const int rc = statement.step();
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE)
            setDriverError(sqlite3_db_handle(statement.get()));
        statement.reset();
        return rc;
    }
    if (read && !asTheKeyGives(statement, file.keys[static_cast<size_t>(key)], *read)) {
        statement.reset();
        return keyDamaged(sqlite3_db_handle(statement.get()));
    }
    RecordBuffer& buffer = file.recordBuffer();
    const int fields = static_cast<int>(file.fields.size());
    state.currentFields.resize(static_cast<size_t>(fields));
    const std::uint64_t kept = keyFields(file);
    for (int index = 0; index < fields; ++index) {
        // Each field goes from the row into the buffer once; beside it,
        // what a position names is kept as stored, in the strings it had.
        const std::string_view stored = statement.view(index + 1);
        if (index < 64 && (kept >> index & 1) != 0)
            state.currentFields[static_cast<size_t>(index)].assign(stored);
        if (index < buffer.fieldCount())
            buffer.field(index) = stored;
    }
    state.hasCurrent = true;
    state.currentId = statement.integer(0);
    const int field = keyField(file.keys[static_cast<size_t>(key)]);
    state.sequence.mode = KeySequence::Mode::After;
    state.sequence.key = key;
    state.sequence.value.assign(state.currentFields[static_cast<size_t>(field)]);
    state.sequence.id = state.currentId;
    return rc;
}

std::vector<std::string> storedFields(const FileDeclaration& file)
{
    RecordBuffer& buffer = file.recordBuffer();
    std::vector<std::string> fields(file.fields.size());
    for (int index = 0; index < static_cast<int>(fields.size()) && index < buffer.fieldCount(); ++index)
        fields[static_cast<size_t>(index)] = buffer.field(index).clip();
    return fields;
}

} // namespace rt::files
