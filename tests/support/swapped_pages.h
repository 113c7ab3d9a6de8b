#pragma once
// Damage to an SQLite file as a disk or a copy that puts pages in the wrong
// places makes it: two pages swapped. Each page stays well formed, so SQLite
// reads on, and a search through a b-tree may land where it should not.

#include <filesystem>
#include <string>

namespace testing_support {

// A leaf page of a b-tree of the file, the table's or an index's (by its
// name in the schema), by its place in the b-tree's order from 0; a
// negative place counts from the end (-1 is the last).
struct LeafPage {
    std::string btree;
    int place = 0;
};

// Swaps the two pages of a closed file.
void swapPages(const std::filesystem::path& file, const LeafPage& one, const LeafPage& other);

} // namespace testing_support
