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
    std::vector<std::string> fields = storedFields(file);
    bindFields(at.open->insert, fields);
    if (!write(at.open->insert))
        return;
    at.state->hasCurrent = true;
    at.state->currentId = sqlite3_last_insert_rowid(at.open->db.get());
    at.state->currentFields = std::move(fields);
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

} // namespace rt
