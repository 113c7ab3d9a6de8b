/*
 * Keeps each mark in two places, a set held by the process and a file beside the data file, under
 * one shared name; either is enough to report damage, and clearing removes both.
 */
#include "runtime/files/damage_marks.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace rt::files {

namespace {

// One name for a file however it was reached, so that the mark made
// through one connection is found through another.
std::string markPath(const std::string& path)
{
    std::error_code ignored;
    const std::filesystem::path file = std::filesystem::weakly_canonical(path, ignored);
    // When the path cannot be resolved the result is empty, and the path as given serves instead.
    return (file.empty() ? path : file.string()) + "-damaged";
}

std::string markPath(sqlite3* db)
{
    const char* name = sqlite3_db_filename(db, "main");
    // A database without a file, such as one in memory, has no name here; the empty mark makes the
    // callers do nothing.
    return name && *name ? markPath(std::string(name)) : std::string();
}

std::set<std::string>& remembered()
{
    static std::set<std::string> marks;
    return marks;
}

void clear(const std::string& mark)
{
    if (mark.empty())
        return;
    remembered().erase(mark);
    std::error_code ignored;
    std::filesystem::remove(mark, ignored);
}

} // namespace

void markDamaged(sqlite3* db)
{
    const std::string mark = markPath(db);
    if (mark.empty())
        return;
    // Remembered before the file is tried, so the mark holds even if writing fails.
    remembered().insert(mark);
    std::ofstream out(mark, std::ios::trunc);
    out << "A read or write found this file damaged; its next open checks its keys thoroughly.\n";
}

bool markedDamaged(sqlite3* db)
{
    const std::string mark = markPath(db);
    if (mark.empty())
        return false;
    std::error_code ignored;
    return remembered().count(mark) != 0 || std::filesystem::exists(mark, ignored);
}

void clearDamageMark(sqlite3* db)
{
    clear(markPath(db));
}

void clearDamageMark(const std::string& path)
{
    clear(markPath(path));
}

} // namespace rt::files
