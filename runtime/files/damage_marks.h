#pragma once
// A file that a read or write found damaged is marked, so that its next
// open checks every key entry against its record rather than only counting
// them. The mark is a file beside it, which other workstations and later
// runs see too; where that cannot be made, this program still remembers it.

#include <sqlite3.h>

#include <string>

namespace rt::files {

// For the file of a connection.
void markDamaged(sqlite3* db);
bool markedDamaged(sqlite3* db);
void clearDamageMark(sqlite3* db);

// For a file by its path, e.g. one that has just been made anew.
void clearDamageMark(const std::string& path);

} // namespace rt::files
