// Transactions: a roll-back undoes, a commit keeps, and while one is
// active no other workstation writes; after it they write at once.

#include "file_fixture.h"

namespace files_test {
namespace {

// ADR and OTHER are two declarations opened on the same file. OTHER plays the other workstation
// within this process, so each step's order is fixed.
class Transactions : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        createAndOpen(ADR);
        open(OTHER);
        for (const char* name : {"Adam", "Berta"})
            add(ADR, name);
    }

    // Changes made inside one transaction: an add, a rewrite, a delete.
    void changeInTransaction()
    {
        // An ASSERT in here leaves only this function; the calling test goes on after it.
        rt::beginTransaction(ADR);
        ASSERT_EQ(rt::errorCode(), 0);
        add(ADR, "Cäsar");
        positionOf(ADR, "Adam");
        // The rewrite changes the key itself, so the record must also move in the key order: Anton
        // takes Adam's place, and with Berta deleted two names are left.
        ADR->NAME = "Anton";
        rt::rewriteRecord(ADR);
        ASSERT_EQ(rt::errorCode(), 0);
        positionOf(ADR, "Berta");
        rt::deleteRecord(ADR);
        ASSERT_EQ(rt::errorCode(), 0);
        EXPECT_EQ(allNames(ADR), (std::vector<std::string>{"Anton", "Cäsar"})) << "seen inside it";
    }

    // Whether the other workstation can write now.
    int otherAdds()
    {
        // Reading names through OTHER leaves the last record in its buffer; clearing keeps those
        // fields out of the new one. A successful call really stores "Other", which later lists
        // then contain.
        OTHER->clear();
        OTHER->NAME = "Other";
        rt::addRecord(OTHER);
        return rt::errorCode();
    }
};

// Both declarations are read, as the changes must be gone for the one that made them as well. The
// add at the end shows that the roll-back also let go of the file.
TEST_F(Transactions, ARollBackUndoesEveryChange)
{
    changeInTransaction();
    rt::rollbackTransaction(ADR);
    ASSERT_EQ(rt::errorCode(), 0);
    EXPECT_EQ(allNames(ADR), (std::vector<std::string>{"Adam", "Berta"}));
    EXPECT_EQ(allNames(OTHER), (std::vector<std::string>{"Adam", "Berta"}));
    EXPECT_EQ(otherAdds(), 0);
}

TEST_F(Transactions, ACommitKeepsEveryChange)
{
    changeInTransaction();
    rt::commitTransaction(ADR);
    ASSERT_EQ(rt::errorCode(), 0);
    EXPECT_EQ(allNames(OTHER), (std::vector<std::string>{"Anton", "Cäsar"}));
    EXPECT_EQ(otherAdds(), 0);
    EXPECT_EQ(allNames(ADR), (std::vector<std::string>{"Anton", "Cäsar", "Other"}));
}

// Nothing is written in this transaction: its beginning alone is enough to refuse the other's add,
// while the other's reads still work.
TEST_F(Transactions, KeepOtherWorkstationsWritesOutUntilTheyEnd)
{
    rt::beginTransaction(ADR);
    ASSERT_EQ(rt::errorCode(), 0);
    EXPECT_EQ(otherAdds(), rt::error::DRIVER_ERROR);
    EXPECT_EQ(rt::driverErrorText(), sqlite3_errstr(SQLITE_BUSY));
    EXPECT_EQ(allNames(OTHER), (std::vector<std::string>{"Adam", "Berta"})) << "reading goes on";
    rt::commitTransaction(ADR);
    EXPECT_EQ(otherAdds(), 0);
}

TEST_F(Transactions, WritesOutsideATransactionAreTheirOwn)
{
    add(ADR, "Cäsar");
    // Already committed: the other workstation sees it and may write.
    EXPECT_EQ(allNames(OTHER), (std::vector<std::string>{"Adam", "Berta", "Cäsar"}));
    EXPECT_EQ(otherAdds(), 0);
}

// Ending a transaction with none active, or beginning a second on the same declaration, gives
// TRANSACTION. Beginning on the other declaration fails in the driver instead, because the file is
// held. The refused second begin leaves the first intact, as its roll-back then succeeds.
TEST_F(Transactions, OnlyOneIsActiveAtATime)
{
    rt::commitTransaction(ADR);
    EXPECT_EQ(rt::errorCode(), rt::error::TRANSACTION);
    rt::rollbackTransaction(ADR);
    EXPECT_EQ(rt::errorCode(), rt::error::TRANSACTION);
    rt::beginTransaction(ADR);
    EXPECT_EQ(rt::errorCode(), 0);
    rt::beginTransaction(ADR);
    EXPECT_EQ(rt::errorCode(), rt::error::TRANSACTION);
    rt::beginTransaction(OTHER);
    EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR) << "the other workstation waits in vain";
    rt::rollbackTransaction(ADR);
    EXPECT_EQ(rt::errorCode(), 0);
    rt::beginTransaction(OTHER);
    EXPECT_EQ(rt::errorCode(), 0);
    rt::commitTransaction(OTHER);
    EXPECT_EQ(rt::errorCode(), 0);
}

// No commit comes before the close, so Cäsar must not appear, and the other's add shows that the
// close released the file.
TEST_F(Transactions, ClosingRollsAnUnfinishedOneBack)
{
    rt::beginTransaction(ADR);
    add(ADR, "Cäsar");
    rt::closeFile(ADR);
    EXPECT_EQ(allNames(OTHER), (std::vector<std::string>{"Adam", "Berta"}));
    EXPECT_EQ(otherAdds(), 0);
}

} // namespace
} // namespace files_test
