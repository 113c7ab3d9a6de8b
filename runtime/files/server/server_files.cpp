// Opening, making, repairing and closing files on a server, and writing
// their records.

#include "runtime/files/file_layout.h"
#include "runtime/files/record_access.h"
#include "runtime/files/server/server_files.h"
#include "runtime/files/server/server_state.h"
#include "runtime/files/server/session.h"
#include "runtime/threads/thread_hooks.h"
#include "runtime/threads/threads.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace rt::files::server {

namespace {

std::map<const FileDeclaration*, std::unique_ptr<ServerOpen>>& openFiles()
{
    static std::map<const FileDeclaration*, std::unique_ptr<ServerOpen>> files;
    return files;
}

std::uint64_t nextGeneration = 1;
std::uint64_t epoch = 1;

using ThreadStates = std::map<const FileDeclaration*, ServerThreadState>;
PerThread<ThreadStates> threadStates;

// A table of its own for what is done before (or without) opening.
std::unique_ptr<ServerTable> connectedTable(const FileDeclaration& file)
{
    auto table = std::make_unique<ServerTable>(layoutOf(file));
    if (!table->connect(diskName(file)))
        return nullptr;
    return table;
}

// The record buffer's fields as the server stores them.
std::vector<std::string> serverFields(const FileDeclaration& file)
{
    std::vector<std::string> fields = storedFields(file);
    for (std::string& field : fields)
        field = ServerTable::stored(field);
    return fields;
}

struct Current {
    ServerOpen* open = nullptr;
    ServerThreadState* state = nullptr;
};

// The open file and the thread's state, for a write of its current
// record; the pages read ahead are dropped, as before every write.
bool currentOf(const FileDeclaration& file, Current& out)
{
    out.open = openOf(file);
    if (!out.open)
        return false;
    out.state = &stateOf(file, *out.open);
    if (!out.state->hasCurrent) {
        setError(error::RECORD_NOT_AVAILABLE);
        return false;
    }
    endReadsAhead();
    return true;
}

} // namespace

bool isServerLocation(std::string_view location)
{
    if (location.starts_with("postgresql://") || location.starts_with("postgres://"))
        return true;
    // A key/value string begins with a keyword and its "=".
    size_t at = 0;
    while (at < location.size() && location[at] == ' ')
        ++at;
    const size_t start = at;
    while (at < location.size() && (std::isalpha(static_cast<unsigned char>(location[at])) || location[at] == '_'))
        ++at;
    while (at < location.size() && location[at] == ' ')
        ++at;
    return at > start && at < location.size() && location[at] == '=';
}

bool serves(const FileDeclaration& file)
{
    return atServerLocation(file);
}

ServerOpen* openOf(const FileDeclaration& file)
{
    const auto found = openFiles().find(&file);
    if (found == openFiles().end()) {
        setError(error::FILE_NOT_OPEN);
        return nullptr;
    }
    return found->second.get();
}

ServerThreadState& stateOf(const FileDeclaration& file, const ServerOpen& open)
{
    ServerThreadState& state = (*threadStates)[&file];
    if (state.generation != open.generation)
        state = ServerThreadState{open.generation, {}, false, 0, {}, {}};
    return state;
}

std::uint64_t readEpoch()
{
    return epoch;
}

void endReadsAhead()
{
    ++epoch;
}

void openFile(const FileDeclaration& file)
{
    if (openFiles().count(&file)) {
        setError(error::ALREADY_OPEN);
        return;
    }
    auto open = std::make_unique<ServerOpen>(layoutOf(file));
    if (!open->table.connect(diskName(file)) || !open->table.open())
        return;
    scheduler::whenThreadStops(endReadsAhead);
    open->generation = nextGeneration++;
    openFiles()[&file] = std::move(open);
    setError(error::NONE);
}

void createFile(const FileDeclaration& file)
{
    if (const auto table = connectedTable(file))
        table->create();
}

void buildKeys(const FileDeclaration& file)
{
    endReadsAhead();
    if (const auto found = openFiles().find(&file); found != openFiles().end()) {
        found->second->table.rebuildKeys();
        return;
    }
    if (const auto table = connectedTable(file))
        table->rebuildKeys();
}

void closeFile(const FileDeclaration& file)
{
    if (!openOf(file))
        return;
    // An unfinished transaction is rolled back as the connection closes.
    openFiles().erase(&file);
    endReadsAhead();
    setError(error::NONE);
}

long recordCount(const FileDeclaration& file)
{
    ServerOpen* open = openOf(file);
    long records = 0;
    if (open && open->table.count(records))
        return records;
    return 0;
}

long roundTrips(const FileDeclaration& file)
{
    const auto found = openFiles().find(&file);
    return found == openFiles().end() ? 0 : found->second->table.roundTrips();
}

long allRoundTrips()
{
    return Session::allRoundTrips();
}

void addRecord(const FileDeclaration& file)
{
    ServerOpen* open = openOf(file);
    if (!open)
        return;
    endReadsAhead();
    std::vector<std::string> fields = serverFields(file);
    std::int64_t id = 0;
    if (!open->table.add(fields, id))
        return;
    ServerThreadState& state = stateOf(file, *open);
    state.hasCurrent = true;
    state.currentId = id;
    state.currentFields = std::move(fields);
}

namespace {

// The open table for a write of many records, none current afterwards;
// nullptr (error 37 set) when the file is not open.
ServerTable* tableForMany(const FileDeclaration& file)
{
    ServerOpen* open = openOf(file);
    if (!open)
        return nullptr;
    endReadsAhead();
    stateOf(file, *open).hasCurrent = false;
    return &open->table;
}

} // namespace

void addRecords(const FileDeclaration& file, const std::vector<std::vector<std::string>>& records)
{
    if (ServerTable* table = tableForMany(file))
        table->addMany(records);
}

void sendRecords(const FileDeclaration& file, const std::vector<std::vector<std::string>>& records)
{
    if (ServerTable* table = tableForMany(file))
        table->sendMany(records);
}

long addEachRecord(const FileDeclaration& file, const std::vector<std::vector<std::string>>& records)
{
    ServerTable* table = tableForMany(file);
    return table ? table->addEach(records) : -1;
}

void deleteAllRecords(const FileDeclaration& file)
{
    ServerOpen* open = openOf(file);
    if (!open)
        return;
    endReadsAhead();
    stateOf(file, *open).hasCurrent = false;
    open->table.removeAll();
}

void rewriteRecord(const FileDeclaration& file)
{
    Current at;
    if (!currentOf(file, at))
        return;
    std::vector<std::string> fields = serverFields(file);
    if (at.open->table.put(at.state->currentId, fields))
        at.state->currentFields = std::move(fields);
    else if (errorCode() == error::RECORD_NOT_FOUND)
        at.state->hasCurrent = false; // another workstation has deleted it
}

void deleteRecord(const FileDeclaration& file)
{
    Current at;
    if (!currentOf(file, at))
        return;
    at.open->table.remove(at.state->currentId);
    if (errorCode() == error::NONE || errorCode() == error::RECORD_NOT_FOUND)
        at.state->hasCurrent = false;
}

void forgetCurrent(const FileDeclaration& file)
{
    if (ServerOpen* open = openOf(file)) {
        stateOf(file, *open).hasCurrent = false;
        setError(error::NONE);
    }
}

void beginTransaction(const FileDeclaration& file)
{
    if (ServerOpen* open = openOf(file)) {
        endReadsAhead();
        open->table.begin();
    }
}

void commitTransaction(const FileDeclaration& file)
{
    if (ServerOpen* open = openOf(file)) {
        endReadsAhead();
        open->table.commit();
    }
}

void rollbackTransaction(const FileDeclaration& file)
{
    if (ServerOpen* open = openOf(file)) {
        endReadsAhead();
        open->table.rollback();
    }
}

} // namespace rt::files::server

namespace rt {

bool isServerLocation(std::string_view location)
{
    return files::server::isServerLocation(location);
}

} // namespace rt
