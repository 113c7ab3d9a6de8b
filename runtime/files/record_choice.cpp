// A choice of records: conditions on a key's sequence, bound as parameters
// of the queries that read the key, and a count of what they hold.

#include "runtime/files/record_choice.h"
#include "runtime/files/server/server_files.h"
#include "runtime/files/file_layout.h"
#include "runtime/files/key_collation.h"
#include "runtime/files/shared_reads.h"
#include "runtime/threads/threads.h"

#include <map>

namespace rt {

using namespace files;

namespace {

// Each thread's choices, by file and key; kept while the file is closed.
PerThread<std::map<std::pair<const FileDeclaration*, int>, RecordChoice>> choices;

constexpr int FIRST_PARAMETER = 3; // ?1 and ?2 are the reads' own

int fieldNumber(const FileDeclaration& file, const std::string& label)
{
    for (size_t index = 0; index < file.fields.size(); ++index) {
        if (file.fields[index].label == label)
            return static_cast<int>(index);
    }
    return -1;
}

// The labels of the fields a choice's conditions name.
std::vector<std::string> fieldsNamed(const RecordChoice& choice)
{
    std::vector<std::string> labels = choice.filled;
    for (const auto& range : choice.ranges)
        labels.push_back(range.field);
    for (const auto& same : choice.equal)
        labels.push_back(same.field);
    return labels;
}

bool boundsTheKey(const RecordChoice& choice)
{
    return !choice.keyFrom.empty() || !choice.keyTo.empty();
}

// A choice's conditions in SQL, on the key's entry k and the record r (the
// same alias twice for the count). In the reads a record missing for its
// entry still comes through, so that the read finds the key damaged.
std::string conditionSql(const FileDeclaration& file, const KeyDeclaration& key, const RecordChoice& choice,
                         const std::string& entry, const std::string& record, bool forReads)
{
    const std::string keyColumn = entry + columnOf(file.fields[static_cast<size_t>(keyField(key))]);
    int parameter = FIRST_PARAMETER;
    auto next = [&parameter] { return "?" + std::to_string(parameter++); };
    // Reads go through the key anyway; the count only where its bounds
    // narrow it, and otherwise through the table, which is faster.
    std::string sql;
    if (forReads || boundsTheKey(choice))
        sql = keyColumn + " >= ?3 AND " + keyColumn + " < ?4";
    parameter += 2;
    std::string onRecord;
    for (const auto& range : choice.ranges) {
        const std::string column = record + columnOf(file.fields[static_cast<size_t>(fieldNumber(file, range.field))]);
        onRecord += " AND " + column + " COLLATE BINARY >= " + next();
        onRecord += " AND " + column + " COLLATE BINARY <= " + next();
    }
    for (const auto& same : choice.equal) {
        const std::string column = record + columnOf(file.fields[static_cast<size_t>(fieldNumber(file, same.field))]);
        onRecord += " AND " + column + " = " + next() + " COLLATE " + KEY_COLLATION;
    }
    // Stored without trailing blanks: a field of blanks is the empty text.
    for (const auto& field : choice.filled) {
        const std::string column = record + columnOf(file.fields[static_cast<size_t>(fieldNumber(file, field))]);
        onRecord += " AND " + column + " COLLATE BINARY <> " + next();
    }
    if (onRecord.empty())
        return sql;
    onRecord = onRecord.substr(5); // without its first " AND "
    if (forReads)
        onRecord = "(" + record + "id IS NULL OR (" + onRecord + "))";
    return sql.empty() ? onRecord : sql + " AND " + onRecord;
}

// The values bound to a choice's parameters, in their order. An open lower
// bound is the empty text, which sorts first; an open upper one binds
// nothing in its place, and the query takes a blob there, which sorts
// after every text.
std::vector<std::optional<std::string>> valuesOf(const RecordChoice& choice)
{
    std::vector<std::optional<std::string>> values;
    values.emplace_back(choice.keyFrom);
    values.push_back(endOfTextsBeginning(choice.keyTo));
    for (const auto& range : choice.ranges) {
        values.emplace_back(range.from);
        values.push_back(range.to.empty() ? std::nullopt : std::optional<std::string>(range.to));
    }
    for (const auto& same : choice.equal)
        values.emplace_back(same.value);
    for (size_t filled = 0; filled < choice.filled.size(); ++filled)
        values.emplace_back(""); // what a filled field differs from
    return values;
}

// What the queries of a choice depend on: the fields it names.
std::string shapeOf(const RecordChoice& choice)
{
    std::string shape = boundsTheKey(choice) ? "key\n" : "";
    for (const auto& range : choice.ranges)
        shape += "range " + range.field + "\n";
    for (const auto& same : choice.equal)
        shape += "same " + same.field + "\n";
    for (const auto& field : choice.filled)
        shape += "filled " + field + "\n";
    return shape;
}

std::string joined(const std::vector<std::optional<std::string>>& values)
{
    std::string text;
    for (const auto& value : values)
        text += value ? std::to_string(value->size()) + ":" + *value : std::string("-");
    return text;
}

const RecordChoice* choiceOf(const KeyDeclaration& key)
{
    const auto found = choices->find({key.file, keyIndex(key)});
    return found == choices->end() || found->second.holdsAll() ? nullptr : &found->second;
}

// The queries of a choice's shape, made at their first use.
ChosenQueries* chosenQueries(OpenFile& open, const KeyDeclaration& key, const RecordChoice& choice)
{
    auto& made = open.chosen[{keyIndex(key), shapeOf(choice)}];
    if (made)
        return made.get();
    auto queries = std::make_unique<ChosenQueries>();
    sqlite3* db = open.db.get();
    const FileDeclaration& file = *key.file;
    const std::string condition = conditionSql(file, key, choice, "r.", "r.", false);
    const std::string count = "SELECT count(*) FROM " + tableName(file) + " AS r WHERE " + condition;
    const std::string onTable = "SELECT count(*) FROM " + tableName(file) + " AS r NOT INDEXED WHERE " + condition;
    if (prepareKeyReads(db, keyReadSql(key, conditionSql(file, key, choice, "k.", "r.", true)), queries->reads) !=
            SQLITE_OK ||
        queries->count.prepare(db, count, true) != SQLITE_OK ||
        queries->countOnTable.prepare(db, onTable, true) != SQLITE_OK) {
        setDriverError(db);
        open.chosen.erase({keyIndex(key), shapeOf(choice)});
        return nullptr;
    }
    made = std::move(queries);
    return made.get();
}

} // namespace

namespace files {

void KeyQueries::bind(Statement& query) const
{
    for (size_t index = 0; index < values.size(); ++index) {
        const int parameter = FIRST_PARAMETER + static_cast<int>(index);
        if (values[index])
            query.bind(parameter, *values[index]);
        else
            sqlite3_bind_blob(query.get(), parameter, "\xFF", 1, SQLITE_STATIC);
    }
}

bool keyQueries(OpenFile& open, const FileDeclaration& file, int key, KeyQueries& out)
{
    const KeyDeclaration& declaration = file.keys[static_cast<size_t>(key)];
    const RecordChoice* choice = choiceOf(declaration);
    if (!choice) {
        out = {&open.keys[static_cast<size_t>(key)], {}, {}, {}, &open.countOnTable};
        return true;
    }
    ChosenQueries* queries = chosenQueries(open, declaration, *choice);
    if (!queries)
        return false;
    out.reads = &queries->reads;
    out.values = valuesOf(*choice);
    out.choice = joined(out.values);
    out.bounds = {choice->keyFrom, out.values[1]};
    out.countOnTable = &queries->countOnTable;
    return true;
}

} // namespace files

void chooseRecords(const KeyDeclaration& key, const RecordChoice& choice)
{
    const int index = keyIndex(key);
    if (!key.file || index < 0 || keyField(key) < 0) {
        setError(error::INVALID_KEY_FILE);
        return;
    }
    for (const std::string& field : fieldsNamed(choice)) {
        if (fieldNumber(*key.file, field) < 0) {
            setError(error::INVALID_KEY_FILE);
            return;
        }
    }
    (*choices)[{key.file, index}] = choice;
    setError(error::NONE);
}

RecordChoice recordChoice(const KeyDeclaration& key)
{
    const auto found = choices->find({key.file, keyIndex(key)});
    return found == choices->end() ? RecordChoice{} : found->second;
}

long chosenCount(const KeyDeclaration& key)
{
    if (!key.file) {
        setError(error::FILE_NOT_OPEN);
        return 0;
    }
    if (server::serves(*key.file))
        return server::chosenCount(key);
    const RecordChoice* choice = choiceOf(key);
    if (!choice)
        return recordCount(*key.file);
    OpenFile* open = findOpen(*key.file);
    if (!open) {
        setError(error::FILE_NOT_OPEN);
        return 0;
    }
    ChosenQueries* queries = chosenQueries(*open, key, *choice);
    if (!queries)
        return 0;
    enterRead(*open);
    KeyQueries bound;
    bound.values = valuesOf(*choice);
    bound.bind(queries->count);
    ResetAtEnd reset(queries->count);
    if (queries->count.step() != SQLITE_ROW) {
        setDriverError(open->db.get());
        return 0;
    }
    setError(error::NONE);
    return static_cast<long>(queries->count.integer(0));
}

} // namespace rt
