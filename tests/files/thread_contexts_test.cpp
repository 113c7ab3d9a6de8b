// Procedure threads share the open file but each keeps its own record
// buffer, key sequence and current record.

#include "file_fixture.h"

namespace files_test {
namespace {

class ThreadContexts : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        createAndOpen(ADR);
        for (const char* name : {"Adam", "Berta", "Cäsar", "Dora", "Emil"})
            add(ADR, name);
    }

    // The scope makes the given context the current one until the return. The error code and the
    // buffer must be read inside it, as outside they would be those of another context.
    std::string next(rt::ThreadContext& context)
    {
        rt::ContextScope scope(context);
        rt::readNext(ADR);
        return rt::errorCode() == 0 ? ADR->NAME.clip() : "error";
    }

    rt::ThreadContext first;
    rt::ThreadContext second;
};

// The first context starts at the beginning, the second at the key "C", which no record has, so
// its first read gives the next one, Cäsar. From there the reads alternate.
TEST_F(ThreadContexts, ReadingInterleavedKeepsEachThreadsBufferAndPlace)
{
    {
        rt::ContextScope scope(first);
        rt::setToStart(ADR.KEY_NAME);
    }
    {
        rt::ContextScope scope(second);
        ADR->NAME = "C";
        rt::setToKey(ADR.KEY_NAME);
    }
    EXPECT_EQ(next(first), "Adam");
    EXPECT_EQ(next(second), "Cäsar");
    EXPECT_EQ(next(first), "Berta");
    EXPECT_EQ(next(second), "Dora");
    {
        rt::ContextScope scope(first);
        EXPECT_EQ(ADR->NAME.clip(), "Berta");
        // A position is the record's number and its key: Berta was added second, Dora fourth.
        EXPECT_EQ(rt::position(ADR.KEY_NAME), "2:Berta");
    }
    {
        rt::ContextScope scope(second);
        EXPECT_EQ(ADR->NAME.clip(), "Dora");
        EXPECT_EQ(rt::position(ADR.KEY_NAME), "4:Dora");
    }
    EXPECT_EQ(next(first), "Cäsar");
    EXPECT_EQ(next(second), "Emil");
    // Emil is the last record, so the second context runs off the end while the first still finds
    // Dora.
    EXPECT_EQ(next(second), "error");
    EXPECT_EQ(next(first), "Dora");
}

// Deleting Dora leaves the second context without a current record, so its rewrite fails. Berta
// stays current in the first, whose rewrite works without reading again.
TEST_F(ThreadContexts, EachThreadHasItsOwnCurrentRecordAndErrorState)
{
    {
        rt::ContextScope scope(first);
        positionOf(ADR, "Berta");
    }
    {
        rt::ContextScope scope(second);
        positionOf(ADR, "Dora");
        rt::deleteRecord(ADR);
        ASSERT_EQ(rt::errorCode(), 0);
        rt::rewriteRecord(ADR);
        EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_AVAILABLE);
    }
    {
        rt::ContextScope scope(first);
        EXPECT_EQ(rt::errorCode(), 0) << "the other thread's failure is its own";
        ADR->ORT = "Bonn";
        rt::rewriteRecord(ADR);
        ASSERT_EQ(rt::errorCode(), 0);
    }
    // Outside both scopes the test's own context reads, with a sequence of its own, and sees what
    // the two others changed.
    rt::setToStart(ADR.KEY_NAME);
    std::vector<std::string> all;
    for (rt::readNext(ADR); rt::errorCode() == 0; rt::readNext(ADR))
        all.push_back(ADR->NAME.clip() + ADR->ORT.clip());
    EXPECT_EQ(all, (std::vector<std::string>{"Adam", "BertaBonn", "Cäsar", "Emil"}));
}

// The file is closed and opened outside the first context, yet that context loses its sequence and
// its current record too.
TEST_F(ThreadContexts, AReopenedFileStartsEveryThreadAfresh)
{
    {
        rt::ContextScope scope(first);
        positionOf(ADR, "Berta");
    }
    rt::closeFile(ADR);
    open(ADR);
    rt::ContextScope scope(first);
    rt::readNext(ADR);
    EXPECT_NE(rt::errorCode(), 0) << "no sequence carried over";
    rt::deleteRecord(ADR);
    EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_AVAILABLE) << "no current record carried over";
}

} // namespace
} // namespace files_test
