// Runs through a file on a server (the label runs, the list, an export):
// every record once and in order, in few statements however often the
// run's thread stops between its reads, and a run whose server goes away
// part-way fails rather than end as if the file had ended.

#include "runtime/files/server/server_state.h"
#include "runtime/threads/thread_hooks.h"
#include "tests/files/file_fixture.h"
#include "tests/server/server_fixture.h"

#include <filesystem>

namespace server_test {
namespace {

using files_test::AddressFile;

class StraightRuns : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        rt::setDiskPath(file, server().ownerLocation());
        rt::createFile(file);
        ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
        rt::setDiskPath(file, server().userLocation());
        rt::openFile(file, rt::access::SHARED_READ_WRITE);
        ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    }
    void TearDown() override { rt::closeFile(file); }

    // `count` addresses filled in by the server, as a copy would leave
    // them; the program computes their sort keys (a rebuild). Names come
    // in threes ("Name 00000" to "Name 00002" have the same name), so that
    // duplicates fall across every page's end.
    void fill(int count)
    {
        rt::closeFile(file);
        ASSERT_TRUE(server().runSql("INSERT INTO adressen (name, ort, sortkey) SELECT 'Name ' || lpad((i / 3)::text, 5, "
                                    "'0'), 'Ort ' || i, ''::bytea FROM generate_series(0, " +
                                    std::to_string(count - 1) + ") AS i; UPDATE adressen_order SET value = 'none'"));
        rt::buildKeys(file);
        ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
        rt::openFile(file, rt::access::SHARED_READ_WRITE);
        ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    }

    AddressFile file;
};

// A run on through 12,000 records whose thread stops running after every
// 700 reads, as a label run's does to let the window breathe: each stop
// drops the page read ahead, and the run still pays about one statement a
// stop, not a row at a time, nor a page growing again from its first size.
TEST_F(StraightRuns, GiveEveryRecordOnceInOrderInAboutOneStatementEachTimeTheirThreadStops)
{
    constexpr int RECORDS = 12000;
    constexpr int BETWEEN_STOPS = 700;
    fill(RECORDS);
    for (const bool forward : {true, false}) {
        const long before = rt::files::server::roundTrips(file);
        rt::setToStart(file.KEY_NAME);
        int read = 0;
        bool inOrder = true;
        for (;; ++read) {
            if (read % BETWEEN_STOPS == 0)
                rt::scheduler::threadStopped();
            forward ? rt::readNext(file) : rt::readPrevious(file);
            if (rt::errorCode() != 0)
                break;
            // Record i is "Ort i", its name "Name i / 3": in key order
            // the records are in the order of i, ties by id.
            const int expected = forward ? read : RECORDS - 1 - read;
            inOrder = inOrder && file->ORT.clip() == "Ort " + std::to_string(expected);
        }
        EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_AVAILABLE) << rt::driverErrorText();
        EXPECT_EQ(read, RECORDS);
        EXPECT_TRUE(inOrder) << (forward ? "forward" : "backward");
        const long statements = rt::files::server::roundTrips(file) - before;
        // 18 stops; the first pages grow from a browse's page to the run's.
        EXPECT_LE(statements, RECORDS / BETWEEN_STOPS + 12) << (forward ? "forward" : "backward");
    }
}

// A run that reads more than the largest page without stopping: every
// record once, in bounded pages.
TEST_F(StraightRuns, GoOnPastTheLargestPage)
{
    constexpr int RECORDS = 9000;
    fill(RECORDS);
    const long before = rt::files::server::roundTrips(file);
    rt::setToStart(file.KEY_NAME);
    int read = 0;
    std::string last;
    for (;; ++read) {
        rt::readNext(file);
        if (rt::errorCode() != 0)
            break;
        EXPECT_EQ(file->ORT.clip(), "Ort " + std::to_string(read));
        if (file->ORT.clip() != "Ort " + std::to_string(read))
            break;
    }
    EXPECT_EQ(read, RECORDS);
    EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_AVAILABLE);
    // Pages grow 32, 64, … to 4096: a dozen statements, not hundreds.
    EXPECT_LE(rt::files::server::roundTrips(file) - before, 12);
}

// The server stopped hard part-way: the run's next fetch fails with the
// driver's error, never "no further record", so that a label run says it
// cannot read the file instead of printing what it has as the whole file.
// Once the server is back, the next read connects again and goes on where
// the run stood.
TEST_F(StraightRuns, WhoseServerGoesAwayPartWayFail)
{
    constexpr int RECORDS = 3000;
    fill(RECORDS);
    rt::setToStart(file.KEY_NAME);
    for (int i = 0; i < 100; ++i) {
        rt::readNext(file);
        ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    }
    ASSERT_TRUE(server().stopImmediately());
    int read = 100;
    while (rt::errorCode() == 0 && read <= RECORDS) {
        rt::readNext(file);
        read += rt::errorCode() == 0 ? 1 : 0;
    }
    EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);
    EXPECT_LT(read, RECORDS);
    const int stoodAt = read;
    rt::readNext(file);
    EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR) << "the server is still gone";
    ASSERT_TRUE(server().start()) << server().failure();
    rt::readNext(file);
    ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    EXPECT_EQ(file->ORT.clip(), "Ort " + std::to_string(stoodAt));
}

} // namespace
} // namespace server_test
