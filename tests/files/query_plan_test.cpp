// Every read goes through the name key's index by a range search, never a
// scan or a sort: that keeps a step as cheap on a large file as on a small
// one.

#include "file_fixture.h"
#include "runtime/files/file_layout.h"

namespace files_test {
namespace {

class QueryPlan : public FileTest {
protected:
    // A closed file of 50 records under 7 names.
    void makeFile()
    {
        createAndOpen(ADR);
        for (int i = 0; i < 50; ++i)
            add(ADR, "Name " + std::to_string(i % 7));
        rt::closeFile(ADR);
    }

    std::vector<std::string> planOf(RawDb& raw, const std::string& sql)
    {
        // Rows of EXPLAIN QUERY PLAN: id, parent, unused, detail.
        std::vector<std::string> details;
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(raw.get(), ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &statement, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(raw.get());
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            details.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)));
        sqlite3_finalize(statement);
        return details;
    }
};

TEST_F(QueryPlan, KeyReadsSearchTheIndexWithoutSorting)
{
    makeFile();
    RawDb raw(rt::fileName(ADR));

    const rt::files::KeyReadSql reads = rt::files::keyReadSql(ADR.KEY_NAME);
    struct Read {
        const std::string* sql;
        const char* expected;
        bool oneRow; // stops at the first index entry; else read on in order
    };
    for (const Read& read :
         {Read{&reads.first, "SCAN k USING COVERING INDEX KEY_NAME", false},
          Read{&reads.last, "SCAN k USING COVERING INDEX KEY_NAME", false},
          Read{&reads.nextTie, "SEARCH k USING COVERING INDEX KEY_NAME (NAME=? AND rowid>?)", true},
          Read{&reads.nextBeyond, "SEARCH k USING COVERING INDEX KEY_NAME (NAME>?)", false},
          Read{&reads.previousTie, "SEARCH k USING COVERING INDEX KEY_NAME (NAME=? AND rowid<?)", true},
          Read{&reads.previousBeyond, "SEARCH k USING COVERING INDEX KEY_NAME (NAME<?)", false}}) {
        // The key's entries in one step, no temporary b-tree for an ORDER
        // BY; each record then by its id.
        EXPECT_EQ(planOf(raw, *read.sql), (std::vector<std::string>{
                                              read.expected, "SEARCH r USING INTEGER PRIMARY KEY (rowid=?) LEFT-JOIN"}))
            << *read.sql;
        EXPECT_EQ(read.sql->find("LIMIT 1") != std::string::npos, read.oneRow) << *read.sql;
    }
    EXPECT_EQ(planOf(raw, rt::files::recordSql(ADR).byId),
              std::vector<std::string>{"SEARCH ADRESSEN USING INTEGER PRIMARY KEY (rowid=?)"});
}

// The thorough check reads the key's entries from its own b-tree alone,
// in its order, and the records' from the table's.
TEST_F(QueryPlan, TheThoroughCheckReadsEachBTreeOnceInItsOwnOrder)
{
    makeFile();
    RawDb raw(rt::fileName(ADR));
    EXPECT_EQ(planOf(raw, rt::files::keyEntriesSql(ADR.KEY_NAME)),
              std::vector<std::string>{"SCAN ADRESSEN USING COVERING INDEX KEY_NAME"});
    EXPECT_EQ(planOf(raw, rt::files::recordEntriesSql(ADR.KEY_NAME)), std::vector<std::string>{"SCAN ADRESSEN"});
}

} // namespace
} // namespace files_test
