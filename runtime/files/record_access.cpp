#include "runtime/files/record_access.h"

namespace rt::files {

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

int readRow(Statement& statement, const FileDeclaration& file, ThreadFileState& state, int key)
{
    ResetAtEnd reset(statement);
    return takeRow(statement, file, state, key);
}

int takeRow(Statement& statement, const FileDeclaration& file, ThreadFileState& state, int key)
{
    const int rc = statement.step();
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE)
            setDriverError(sqlite3_db_handle(statement.get()));
        statement.reset();
        return rc;
    }
    RecordBuffer& buffer = file.recordBuffer();
    const int fields = static_cast<int>(file.fields.size());
    state.currentFields.resize(static_cast<size_t>(fields));
    for (int index = 0; index < fields; ++index) {
        state.currentFields[static_cast<size_t>(index)] = statement.text(index + 1);
        if (index < buffer.fieldCount())
            buffer.field(index) = state.currentFields[static_cast<size_t>(index)];
    }
    state.hasCurrent = true;
    state.currentId = statement.integer(0);
    const int field = keyField(file.keys[static_cast<size_t>(key)]);
    state.sequence = {KeySequence::Mode::After, key, state.currentFields[static_cast<size_t>(field)],
                      state.currentId};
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
