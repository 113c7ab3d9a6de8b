/*
 * Damages an SQLite file by exchanging two leaf pages chosen by their place in b-tree order.
 * SQLite is asked only for the root page and the page size; the leaves are then found by walking
 * the file's raw bytes from that root. Page number 0, which SQLite does not use, means not found
 * and stops the swap before anything is written. Because the bytes are read without SQLite, pages
 * still held in a write-ahead log are not seen.
 */
#include "tests/support/swapped_pages.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace testing_support {

namespace {

// The b-tree pages as the file format lays them out.
constexpr size_t FILE_HEADER = 100; // before the first page's own header
constexpr unsigned char INTERIOR_INDEX = 0x02;
constexpr unsigned char INTERIOR_TABLE = 0x05;

// Bytes 0x01 0x2C give 1 * 256 + 44 = 300. The cast keeps bytes from 0x80 up from turning
// negative, and at() throws when a position lies past the end of the file.
std::uint32_t bigEndian(const std::string& bytes, size_t at, int length)
{
    std::uint32_t value = 0;
    for (int i = 0; i < length; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<size_t>(i)));
    return value;
}

// Appends the leaves below a page in the b-tree's order: every cell of an
// interior page begins with the number of the child before it, and the
// header ends with the rightmost child.
void collectLeaves(const std::string& bytes, std::uint32_t page, std::uint32_t pageSize,
                   std::vector<std::uint32_t>& leaves)
{
    // Pages count from 1: with 4096 bytes each, page 3 starts at 8192.
    const size_t start = static_cast<size_t>(page - 1) * pageSize;
    const size_t header = start + (page == 1 ? FILE_HEADER : 0);
    const auto type = static_cast<unsigned char>(bytes.at(header));
    if (type != INTERIOR_INDEX && type != INTERIOR_TABLE) {
        leaves.push_back(page);
        return;
    }
    const std::uint32_t cells = bigEndian(bytes, header + 3, 2);
    for (std::uint32_t cell = 0; cell < cells; ++cell) {
        // An interior page's header takes 12 bytes, then come two-byte cell offsets in key order.
        // The offsets count from the start of the page, not from the header, which differs on page
        // 1.
        const std::uint32_t offset = bigEndian(bytes, header + 12 + 2 * cell, 2);
        collectLeaves(bytes, bigEndian(bytes, start + offset, 4), pageSize, leaves);
    }
    // The rightmost child comes last to keep the leaves in key order.
    collectLeaves(bytes, bigEndian(bytes, header + 8, 4), pageSize, leaves);
}

struct Layout {
    std::uint32_t pageSize = 0;
    std::uint32_t root = 0;
};

Layout layoutOf(const std::filesystem::path& file, const std::string& btree)
{
    Layout layout;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema WHERE name = ?1",
                       -1, &query, nullptr);
    sqlite3_bind_text(query, 1, btree.c_str(), -1, SQLITE_TRANSIENT);
    // The query returns the root first and the page size second, the reverse of the fields' order.
    // Without a row both stay 0.
    if (sqlite3_step(query) == SQLITE_ROW)
        layout = {static_cast<std::uint32_t>(sqlite3_column_int64(query, 1)),
                  static_cast<std::uint32_t>(sqlite3_column_int64(query, 0))};
    sqlite3_finalize(query);
    sqlite3_close_v2(db);
    EXPECT_NE(layout.root, 0u) << file << " has no b-tree " << btree;
    return layout;
}

std::uint32_t pageAt(const std::string& bytes, const std::filesystem::path& file, const LeafPage& leaf,
                     std::uint32_t& pageSize)
{
    const Layout layout = layoutOf(file, leaf.btree);
    pageSize = layout.pageSize;
    if (layout.root == 0)
        return 0;
    std::vector<std::uint32_t> leaves;
    collectLeaves(bytes, layout.root, layout.pageSize, leaves);
    // With 5 leaves, place -1 becomes 4, the last.
    const long place = leaf.place < 0 ? static_cast<long>(leaves.size()) + leaf.place : leaf.place;
    EXPECT_TRUE(place >= 0 && place < static_cast<long>(leaves.size()))
        << leaf.btree << " has " << leaves.size() << " leaves, none at " << leaf.place;
    // EXPECT_TRUE does not leave the function, so the range is tested again before indexing.
    return place >= 0 && place < static_cast<long>(leaves.size()) ? leaves[static_cast<size_t>(place)] : 0;
}

} // namespace

void swapPages(const std::filesystem::path& file, const LeafPage& one, const LeafPage& other)
{
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::uint32_t pageSize = 0;
    const std::uint32_t first = pageAt(bytes, file, one, pageSize);
    const std::uint32_t second = pageAt(bytes, file, other, pageSize);
    // This stands before the file is opened for writing, so a failed lookup leaves it as it was.
    // Equal pages are refused too, since swap_ranges needs ranges that do not overlap.
    ASSERT_TRUE(first != 0 && second != 0 && first != second) << "two pages to swap";
    std::swap_ranges(bytes.begin() + static_cast<long>((first - 1) * pageSize),
                     bytes.begin() + static_cast<long>(first * pageSize),
                     bytes.begin() + static_cast<long>((second - 1) * pageSize));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace testing_support
