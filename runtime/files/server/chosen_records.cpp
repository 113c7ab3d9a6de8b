// A choice of records on a server: which records it holds, and how many.
// A choice of a name range and of texts between bounds is counted by the
// server in one statement (the names as sort keys, the texts bytewise);
// one that also asks for equal texts, which only our key order can tell,
// is counted here, from large pages of the name range it narrows to.

#include "runtime/files/file_layout.h"
#include "runtime/files/key_collation.h"
#include "runtime/files/server/server_files.h"
#include "runtime/files/server/server_state.h"

#include <algorithm>
#include <limits>

namespace rt::files::server {

namespace {

constexpr int COUNTED_PAGE = 4096;

// The name range and field ranges a choice narrows the rows to; every
// field range of the choice is in it, each field's bounds the tightest
// of its ranges.
RowRange rangeOf(const RecordChoice& choice, const FileDeclaration& file)
{
    RowRange range;
    if (!choice.keyFrom.empty())
        range.sortKeyFrom = keySortText(choice.keyFrom);
    if (const auto end = endOfTextsBeginning(choice.keyTo))
        range.sortKeyBefore = keySortText(*end);
    range.fieldFrom.resize(file.fields.size());
    range.fieldTo.resize(file.fields.size());
    range.filled.resize(file.fields.size());
    for (size_t index = 0; index < file.fields.size(); ++index)
        range.filled[index] = std::find(choice.filled.begin(), choice.filled.end(), file.fields[index].label) !=
                              choice.filled.end();
    for (const auto& bounds : choice.ranges) {
        for (size_t index = 0; index < file.fields.size(); ++index) {
            if (file.fields[index].label != bounds.field)
                continue;
            auto& from = range.fieldFrom[index];
            auto& to = range.fieldTo[index];
            if (!from || bounds.from > *from)
                from = bounds.from;
            if (!bounds.to.empty() && (!to || bounds.to < *to))
                to = bounds.to;
        }
    }
    return range;
}

} // namespace

bool holds(const RecordChoice& choice, const KeyDeclaration& key, const std::vector<std::string>& fields)
{
    const FileDeclaration& file = *key.file;
    const auto field = [&](const std::string& label) -> const std::string& {
        static const std::string none;
        for (size_t index = 0; index < file.fields.size() && index < fields.size(); ++index)
            if (file.fields[index].label == label)
                return fields[index];
        return none;
    };
    const std::string& name = fields.at(static_cast<size_t>(keyField(key)));
    if (!choice.keyFrom.empty() && compareByKey(key, name, choice.keyFrom) < 0)
        return false;
    if (const auto end = endOfTextsBeginning(choice.keyTo); end && compareByKey(key, name, *end) >= 0)
        return false;
    for (const auto& range : choice.ranges) {
        const std::string& value = field(range.field);
        if (value < range.from || (!range.to.empty() && value > range.to))
            return false;
    }
    for (const auto& same : choice.equal)
        if (compareKeyText(field(same.field), same.value) != 0)
            return false;
    // Stored without trailing blanks: a field of blanks is the empty text.
    for (const auto& label : choice.filled)
        if (field(label).empty())
            return false;
    return true;
}

long chosenCount(const KeyDeclaration& key)
{
    if (!key.file) {
        setError(error::FILE_NOT_OPEN);
        return 0;
    }
    ServerOpen* open = openOf(*key.file);
    if (!open)
        return 0;
    if (keyIndex(key) != 0 || keyField(key) < 0) {
        setError(error::INVALID_KEY_FILE);
        return 0;
    }
    const RecordChoice choice = recordChoice(key);
    RowRange range = rangeOf(choice, *key.file);
    // The sort keys are in the key's order only for a key that ignores
    // case; another key's range is tested here, row by row.
    const bool keyBounds = !choice.keyFrom.empty() || !choice.keyTo.empty();
    long chosen = 0;
    if (choice.equal.empty() && (key.ignoreCase || !keyBounds))
        return open->table.countRange(range, chosen) ? chosen : 0;
    if (!key.ignoreCase)
        range = RowRange{};
    std::vector<Row> rows;
    std::string sortKey = range.sortKeyFrom;
    std::int64_t id = std::numeric_limits<std::int64_t>::min();
    while (open->table.readAfter(sortKey, id, COUNTED_PAGE, rows) && !rows.empty()) {
        for (const Row& row : rows) {
            if (range.sortKeyBefore && row.sortKey >= *range.sortKeyBefore)
                return chosen;
            chosen += holds(choice, key, row.fields) ? 1 : 0;
        }
        if (rows.size() < static_cast<size_t>(COUNTED_PAGE))
            break; // the last page
        sortKey = rows.back().sortKey;
        id = rows.back().id;
    }
    return errorCode() == error::NONE ? chosen : 0;
}

} // namespace rt::files::server
