// Adding, rewriting and deleting records, and the current record.

#include "runtime/files/server/server_files.h"
#include "runtime/files/record_access.h"
#include "runtime/files/shared_reads.h"

namespace rt {

using namespace files;

namespace {

void bindFields(Statement& statement, const std::vector<std::string>& fields)
{
    for (size_t index = 0; index < fields.size(); ++index)
        statement.bind(static_cast<int>(index + 1), fields[index]);
}

// A field of the record buffer as it is stored; one the buffer lacks is empty.
std::string_view storedView(const FileDeclaration& file, int index)
{
    RecordBuffer& buffer = file.recordBuffer();
    return index < buffer.fieldCount() ? buffer.field(index).clipView() : std::string_view();
}

// The record buffer's fields as they are stored, bound without a copy: the
// buffer does not change while the statement steps, and its reset clears
// the bindings.
void bindBuffer(Statement& statement, const FileDeclaration& file)
{
    for (int index = 0; index < static_cast<int>(file.fields.size()); ++index) {
        const std::string_view text = storedView(file, index);
        sqlite3_bind_text(statement.get(), index + 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
}

// The buffer's fields as the current record's, in the strings it had.
void takeBuffer(const FileDeclaration& file, std::vector<std::string>& fields)
{
    fields.resize(file.fields.size());
    for (int index = 0; index < static_cast<int>(fields.size()); ++index)
        fields[static_cast<size_t>(index)].assign(storedView(file, index));
}

// Runs a write statement; false (with the driver's error) when it failed.
// The shared reads end first: the write is committed at once, and what
// was read before it (on this file or another) does not hold it up.
bool write(Statement& statement)
{
    endSharedReads();
    ResetAtEnd reset(statement);
    if (statement.step() == SQLITE_DONE)
        return true;
    setDriverError(sqlite3_db_handle(statement.get()));
    return false;
}

bool currentAccess(const FileDeclaration& file, FileAccess& at)
{
    if (!accessFile(file, at))
        return false;
    if (!at.state->hasCurrent) {
        setError(error::RECORD_NOT_AVAILABLE);
        return false;
    }
    return true;
}

} // namespace

void addRecord(const FileDeclaration& file)
{
    if (server::serves(file))
        return server::addRecord(file);
    FileAccess at;
    if (!accessFile(file, at))
        return;
    bindBuffer(at.open->insert, file);
    if (!write(at.open->insert))
        return;
    at.state->hasCurrent = true;
    at.state->currentId = sqlite3_last_insert_rowid(at.open->db.get());
    takeBuffer(file, at.state->currentFields);
    setError(error::NONE);
}

void rewriteRecord(const FileDeclaration& file)
{
    if (server::serves(file))
        return server::rewriteRecord(file);
    FileAccess at;
    if (!currentAccess(file, at))
        return;
    std::vector<std::string> fields = storedFields(file);
    bindFields(at.open->update, fields);
    at.open->update.bind(static_cast<int>(fields.size() + 1), at.state->currentId);
    if (!write(at.open->update))
        return;
    if (sqlite3_changes(at.open->db.get()) == 0) {
        // Another workstation has deleted it.
        at.state->hasCurrent = false;
        setError(error::RECORD_NOT_FOUND);
        return;
    }
    at.state->currentFields = std::move(fields);
    setError(error::NONE);
}

void deleteRecord(const FileDeclaration& file)
{
    if (server::serves(file))
        return server::deleteRecord(file);
    FileAccess at;
    if (!currentAccess(file, at))
        return;
    at.open->remove.bind(1, at.state->currentId);
    if (!write(at.open->remove))
        return;
    const bool deleted = sqlite3_changes(at.open->db.get()) > 0;
    at.state->hasCurrent = false;
    setError(deleted ? error::NONE : error::RECORD_NOT_FOUND);
}

void forgetCurrent(const FileDeclaration& file)
{
    if (server::serves(file))
        return server::forgetCurrent(file);
    FileAccess at;
    if (!accessFile(file, at))
        return;
    at.state->hasCurrent = false;
    setError(error::NONE);
}

namespace {

// Each record as it is stored: through a buffer of the file's layout, so
// that it is cut as the record buffer cuts what it is given.
std::vector<std::vector<std::string>> storedRecords(const FileDeclaration& file,
                                                    const std::vector<std::vector<std::string>>& records)
{
    RecordBuffer& buffer = file.recordBuffer();
    std::vector<std::string> kept;
    for (int index = 0; index < buffer.fieldCount(); ++index)
        kept.push_back(buffer.field(index).clip());
    std::vector<std::vector<std::string>> stored;
    stored.reserve(records.size());
    for (const auto& record : records) {
        for (int index = 0; index < buffer.fieldCount(); ++index)
            buffer.field(index) = static_cast<size_t>(index) < record.size() ? record[static_cast<size_t>(index)]
                                                                           : std::string();
        stored.push_back(storedFields(file));
    }
    for (int index = 0; index < buffer.fieldCount(); ++index)
        buffer.field(index) = kept[static_cast<size_t>(index)];
    return stored;
}

// Inserts the records in turn up to the first the file refuses: its index,
// or the count of records.
size_t insertEach(FileAccess& at, const std::vector<std::vector<std::string>>& stored)
{
    for (size_t k = 0; k < stored.size(); ++k) {
        bindFields(at.open->insert, stored[k]);
        if (!write(at.open->insert))
            return k;
    }
    return stored.size();
}

} // namespace

void addRecords(const FileDeclaration& file, const std::vector<std::vector<std::string>>& records)
{
    if (server::serves(file))
        return server::addRecords(file, storedRecords(file, records));
    FileAccess at;
    if (!accessFile(file, at))
        return;
    at.state->hasCurrent = false;
    // Outside the caller's transaction the records go in one of their own:
    // all of them or none.
    endSharedReads();
    const bool ownTransaction = sqlite3_get_autocommit(at.open->db.get()) != 0;
    if (ownTransaction) {
        beginTransaction(file);
        if (errorCode() != error::NONE)
            return;
    }
    const std::vector<std::vector<std::string>> stored = storedRecords(file, records);
    if (insertEach(at, stored) < stored.size()) {
        if (ownTransaction) {
            const ErrorState failed = errorState();
            rollbackTransaction(file);
            restoreErrorState(failed);
        }
        return;
    }
    if (ownTransaction)
        commitTransaction(file);
    else
        setError(error::NONE);
}

void sendRecords(const FileDeclaration& file, const std::vector<std::vector<std::string>>& records)
{
    if (server::serves(file))
        return server::sendRecords(file, storedRecords(file, records));
    addRecords(file, records);
}

long addEachRecord(const FileDeclaration& file, const std::vector<std::vector<std::string>>& records)
{
    if (server::serves(file))
        return server::addEachRecord(file, storedRecords(file, records));
    FileAccess at;
    if (!accessFile(file, at))
        return -1;
    at.state->hasCurrent = false;
    endSharedReads();
    const size_t added = insertEach(at, storedRecords(file, records));
    if (added == records.size())
        setError(error::NONE);
    return static_cast<long>(added);
}

void deleteAllRecords(const FileDeclaration& file)
{
    if (server::serves(file))
        return server::deleteAllRecords(file);
    FileAccess at;
    if (!accessFile(file, at))
        return;
    at.state->hasCurrent = false;
    Statement all;
    if (all.prepare(at.open->db.get(), "DELETE FROM " + tableName(file)) != SQLITE_OK) {
        setDriverError(at.open->db.get());
        return;
    }
    if (write(all))
        setError(error::NONE);
}

} // namespace rt
