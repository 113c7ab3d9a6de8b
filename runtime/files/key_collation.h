#pragma once
// The order of text keys: case-insensitive, and accented Latin letters
// sort with their base letters (ä as a, ß as ss, é as e). The order is
// defined by our own table, so it stays the same whatever SQLite or the
// system's locale do. A file's index depends on it: should the order ever
// change, the collation gets a new name, so that an old file's keys are
// taken as damaged and rebuilt in the new order when it is opened.

#include <sqlite3.h>

#include <string>
#include <optional>
#include <string>
#include <string_view>

namespace rt::files {

// 2 since malformed UTF-8 (surrogates, overlong forms) sorts as U+FFFD.
inline constexpr const char* KEY_COLLATION = "KEYTEXT2";

// Negative, zero or positive, as a sorts before, with or after b (UTF-8).
int compareKeyText(std::string_view a, std::string_view b);

// Bytes whose plain byte order is the key order of the texts: a and b
// compare as compareKeyText(a, b) does.
std::string keySortText(std::string_view text);
// The same order in fewer bytes, for sorting in memory: a letter below
// U+0080 in one byte, below U+4000 in two, any other in three.
std::string keyShortSortText(std::string_view text);

// The least text that sorts after every text that begins with the prefix
// in this order ("Mü" ends before "Mv"); nothing for an empty prefix, or
// where no text does.
std::optional<std::string> endOfTextsBeginning(std::string_view prefix);

// Makes the collation known to a connection; every connection to one of
// our files needs it before it reads or writes by key. An SQLite result code.
int registerKeyCollation(sqlite3* db);

} // namespace rt::files
