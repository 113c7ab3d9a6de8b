// The reads of one event's handling share one read transaction: another
// workstation cannot write between two of them, but it can as soon as the
// procedure thread waits, right after a write of the thread's own, and at
// least every 50 ms of a long run that never waits. Reads made outside
// every procedure thread share one as well.

#include "data/adr.h"
#include "runtime/files/blocking_calls.h"
#include "runtime/files/key_collation.h"
#include "runtime/files/keyed_file.h"
#include "runtime/report/report.h"
#include "runtime/windows/message_box.h"
#include "runtime/threads/scheduler.h"
#include "tests/data/address_folder.h"
#include "tests/data/second_connection.h"
#include "tests/support/gui.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using data::ADR;
using data_testing::address;
using testing_support::waitUntil;

// What the test's procedure thread does; a coroutine lambda of the test.
std::function<rt::Task<>()> steps;
bool stepsEnded = false;

rt::Task<> runSteps()
{
    co_await steps();
    stepsEnded = true;
}

// Another workstation adds "Bettina", straight through SQLite, waiting at
// most this long for the lock; the SQLite result code.
int addElsewhere(int busyMilliseconds)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(rt::fileName(ADR).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    rt::files::registerKeyCollation(db);
    sqlite3_busy_timeout(db, busyMilliseconds);
    const int rc = sqlite3_exec(
        db, "INSERT INTO ADRESSEN (NAME, ZUSATZ, STRASSE, PLZ, ORT) VALUES ('Bettina', '', '', '', '')", nullptr,
        nullptr, nullptr);
    sqlite3_close_v2(db);
    return rc;
}

class SharedReads : public data_testing::AddressFolder {
protected:
    void SetUp() override
    {
        AddressFolder::SetUp();
        data_testing::makeAddressFile({address("Adam"), address("Berta"), address("Cäsar"), address("Dora")});
        rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
        ASSERT_EQ(rt::errorCode(), 0) << rt::errorText();
        probe = std::make_unique<data_testing::SecondConnection>();
    }

    void TearDown() override
    {
        rt::scheduler::endProgram();
        probe.reset();
        AddressFolder::TearDown();
    }

    // Starts the steps on a procedure thread of their own.
    void startOnThread(std::function<rt::Task<>()> work)
    {
        steps = std::move(work);
        stepsEnded = false;
        rt::start(runSteps, 25000);
    }

    bool threadEnded(int milliseconds = 5000)
    {
        return waitUntil([] { return stepsEnded; }, milliseconds);
    }

    std::unique_ptr<data_testing::SecondConnection> probe;
};

TEST_F(SharedReads, HoldOffOtherWritersBetweenReadsOfOneHandlingButNotWhileTheThreadWaits)
{
    bool freeBetweenReads = true;
    std::string readAfterWait;
    startOnThread([&]() -> rt::Task<> {
        rt::setToStart(ADR.KEY_NAME);
        rt::readNext(ADR);
        freeBetweenReads = probe->canWriteAtOnce();
        rt::readNext(ADR);
        co_await rt::message("Weiter?", "Test", rt::Icon::Question, rt::button::OK, rt::button::OK);
        rt::readNext(ADR);
        readAfterWait = rt::errorCode() == 0 ? ADR->NAME.clip() : "none";
    });
    ASSERT_TRUE(waitUntil([] { return !testing_support::messageBoxes().empty(); }));
    EXPECT_FALSE(freeBetweenReads) << "the second read of the handling took the lock again";
    EXPECT_TRUE(probe->canWriteAtOnce()) << "a read transaction is left open while the box is shown";
    EXPECT_EQ(addElsewhere(0), SQLITE_OK);
    ASSERT_TRUE(testing_support::answerMessageBox(rt::button::OK, "Weiter?"));
    ASSERT_TRUE(threadEnded());
    EXPECT_EQ(readAfterWait, "Bettina") << "the next handling sees what was written meanwhile";
    EXPECT_TRUE(probe->canWriteAtOnce()) << "held after the thread ended";
}

// A report's close may block (its pages are written, its job is sent):
// the reads before it let go first, though the thread does not wait.
TEST_F(SharedReads, ARunsReadsLetGoBeforeItsReportIsClosed)
{
    const QByteArray home = qgetenv("HOME");
    std::filesystem::create_directories(folder() / "home" / "Documents");
    qputenv("HOME", QByteArray::fromStdString((folder() / "home").string()));
    rt::ReportDefinition definition;
    definition.label = "SHARED$REPORT";
    definition.body = {10, 10, 190, 270};
    definition.font.name = "Arial";
    definition.font.size = 10;
    rt::ReportControl name;
    name.equate = "?ADR:NAME";
    name.at = {0, 0, 190, 5};
    name.picture = 40;
    rt::BandDefinition detail;
    detail.at = {0, 0, 190, 10};
    detail.controls = {name};
    definition.bands = {detail};
    bool heldWhileRunning = false;
    bool freeAfterClose = false;
    startOnThread([&]() -> rt::Task<> {
        rt::Report report(definition, {&ADR->NAME});
        report.open();
        rt::setToStart(ADR.KEY_NAME);
        for (rt::readNext(ADR); rt::errorCode() == 0; rt::readNext(ADR))
            co_await report.print(1);
        rt::setToStart(ADR.KEY_NAME);
        rt::readNext(ADR); // the last read, with nothing between it and the close
        heldWhileRunning = !probe->canWriteAtOnce();
        report.close();
        freeAfterClose = probe->canWriteAtOnce();
    });
    const bool ended = threadEnded();
    qputenv("HOME", home);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(heldWhileRunning) << "the run's reads share no transaction";
    EXPECT_TRUE(freeAfterClose) << "the reads before the close still hold the file";
}

// A write made after reads in one handling is written at once, holds
// nothing afterwards, and the reads go on from where they were.
struct WriteCase {
    const char* name;
    void (*write)();
    std::vector<std::string> stored; // the names afterwards, in the order added
};

void PrintTo(const WriteCase& test, std::ostream* out)
{
    *out << test.name;
}

void rewriteBerta()
{
    ADR->ORT = "Bonn";
    rt::rewriteRecord(ADR);
}

const WriteCase writeCases[] = {
    {"add",
     [] {
         ADR->clear();
         ADR->NAME = "Emil";
         rt::addRecord(ADR);
     },
     {"Adam", "Berta", "Cäsar", "Dora", "Emil"}},
    {"rewrite", rewriteBerta, {"Adam", "Berta Bonn", "Cäsar", "Dora"}},
    {"delete", [] { rt::deleteRecord(ADR); }, {"Adam", "Cäsar", "Dora"}},
    {"transaction",
     [] {
         rt::beginTransaction(ADR);
         if (rt::errorCode() != 0)
             return;
         rewriteBerta();
         if (rt::errorCode() != 0)
             return;
         rt::commitTransaction(ADR);
     },
     {"Adam", "Berta Bonn", "Cäsar", "Dora"}},
};

class SharedReadsThenWrite : public SharedReads, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(SharedReadsThenWrite, IsWrittenAtOnce)
{
    const WriteCase& test = GetParam();
    int written = -1;
    bool freeAfterWrite = false;
    std::string readAfterWrite;
    startOnThread([&]() -> rt::Task<> {
        rt::setToStart(ADR.KEY_NAME);
        rt::readNext(ADR);
        rt::readNext(ADR); // Berta, the current record
        test.write();
        written = rt::errorCode();
        freeAfterWrite = probe->canWriteAtOnce();
        rt::readNext(ADR);
        readAfterWrite = rt::errorCode() == 0 ? ADR->NAME.clip() : "none";
        co_return;
    });
    ASSERT_TRUE(threadEnded());
    EXPECT_EQ(written, 0) << rt::errorText();
    EXPECT_TRUE(freeAfterWrite) << "the write or the reads before it still hold the file";
    EXPECT_EQ(readAfterWrite, "Cäsar");
    std::vector<std::string> stored;
    for (const data::AdrRecord& record : probe->addresses())
        stored.push_back(record.NAME.clip() + (record.ORT.clip().empty() ? "" : " " + record.ORT.clip()));
    EXPECT_EQ(stored, test.stored);
}

INSTANTIATE_TEST_SUITE_P(Writes, SharedReadsThenWrite, ::testing::ValuesIn(writeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A run that reads on and on without waiting, as a long report does: the
// other workstation's write, which waits for the lock, gets through.
TEST_F(SharedReads, ALongRunThatNeverWaitsLetsAnotherWorkstationWrite)
{
    std::thread writer;
    std::atomic<int> writeResult{-1};
    long added = 0;
    startOnThread([&]() -> rt::Task<> {
            const long before = rt::recordCount(ADR); // the shared read is open from here
            writer = std::thread([&writeResult] { writeResult = addElsewhere(30000); });
            // Reads that go on well past 50 ms, with nothing else in between.
            for (int round = 0; round < 250 && added == 0; ++round) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                rt::setToStart(ADR.KEY_NAME);
                rt::readNext(ADR);
                added = rt::recordCount(ADR) - before;
            }
            co_return;
        });
    const bool ended = threadEnded(30000);
    if (writer.joinable())
        writer.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(writeResult, SQLITE_OK);
    EXPECT_EQ(added, 1) << "the run never let the other workstation's write in";
}

// Inside one handling a run of reads goes on from the query it left
// stepping; whatever comes between, each read gives what the same read
// gives on its own, outside every procedure thread.
struct ReadScript {
    const char* name;
    std::vector<std::string> steps; // "start", "key X", "next", "previous", "mark", "back", "reread"
    std::vector<std::string> read;  // what each read gave
};

void PrintTo(const ReadScript& script, std::ostream* out)
{
    *out << script.name;
}

// Runs the steps; a read notes the name and place, or its error code.
std::vector<std::string> runScript(const ReadScript& script)
{
    std::vector<std::string> read;
    std::string marked;
    auto note = [&read] {
        read.push_back(rt::errorCode() != 0 ? "error " + std::to_string(rt::errorCode())
                                            : ADR->NAME.clip() + (ADR->ORT.clip().empty() ? "" : " " + ADR->ORT.clip()));
    };
    for (const std::string& step : script.steps) {
        if (step == "start") {
            rt::setToStart(ADR.KEY_NAME);
        } else if (step.starts_with("key ")) {
            ADR->clear();
            ADR->NAME = step.substr(4);
            rt::setToKey(ADR.KEY_NAME);
        } else if (step == "next" || step == "previous") {
            step == "next" ? rt::readNext(ADR) : rt::readPrevious(ADR);
            note();
        } else if (step == "mark") {
            marked = rt::position(ADR.KEY_NAME);
        } else if (step == "back") {
            rt::resetToPosition(ADR.KEY_NAME, marked);
        } else if (step == "reread") {
            rt::rereadByPosition(ADR.KEY_NAME, marked);
            note();
        }
    }
    return read;
}

const ReadScript readScripts[] = {
    {"straight through",
     {"start", "next", "next", "next", "next", "next", "next", "next"},
     {"Adam", "Berta", "Berta 2", "Cäsar", "Dora", "Emil", "error 33"}},
    {"turning back",
     {"start", "next", "next", "next", "previous", "previous", "next", "next"},
     {"Adam", "Berta", "Berta 2", "Berta", "Adam", "Berta", "Berta 2"}},
    {"from a key both ways",
     {"key C", "next", "next", "previous", "previous", "previous", "next"},
     {"Cäsar", "Dora", "Cäsar", "Berta 2", "Berta", "Berta 2"}},
    {"back to a marked place",
     {"start", "next", "next", "mark", "next", "next", "back", "next", "next"},
     {"Adam", "Berta", "Berta 2", "Cäsar", "Berta", "Berta 2"}},
    {"reread between reads",
     {"start", "next", "next", "mark", "next", "next", "reread", "next", "next"},
     {"Adam", "Berta", "Berta 2", "Cäsar", "Berta", "Berta 2", "Cäsar"}},
    {"past the end and back",
     {"key Zeppelin", "next", "previous", "previous", "next"},
     {"error 33", "Emil", "Dora", "Emil"}},
};

class SharedReadsInOrder : public SharedReads, public ::testing::WithParamInterface<ReadScript> {
protected:
    void SetUp() override
    {
        SharedReads::SetUp();
        for (const auto& [name, ort] : {std::pair{"Berta", "2"}, {"Emil", ""}}) {
            ADR->clear();
            ADR->NAME = name;
            ADR->ORT = ort;
            rt::addRecord(ADR);
            ASSERT_EQ(rt::errorCode(), 0) << rt::errorText();
        }
    }
};

TEST_P(SharedReadsInOrder, ReadAsEachReadOnItsOwn)
{
    const ReadScript& script = GetParam();
    EXPECT_EQ(runScript(script), script.read) << "outside procedure threads";
    std::vector<std::string> inHandling;
    startOnThread([&]() -> rt::Task<> {
        inHandling = runScript(script);
        co_return;
    });
    ASSERT_TRUE(threadEnded());
    EXPECT_EQ(inHandling, script.read) << "in one handling";
    EXPECT_TRUE(probe->canWriteAtOnce()) << "held after the thread ended";
}

INSTANTIATE_TEST_SUITE_P(Scripts, SharedReadsInOrder, ::testing::ValuesIn(readScripts),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// Start-up code and the batch program read outside procedure threads:
// their reads share one read transaction too, and it ends on its own.
struct OutsideEnd {
    const char* name;
    std::function<bool(data_testing::SecondConnection& probe)> end; // false if it did not end it
};

void PrintTo(const OutsideEnd& test, std::ostream* out)
{
    *out << test.name;
}

const OutsideEnd outsideEnds[] = {
    {"its timer, while the program waits for events",
     [](data_testing::SecondConnection& probe) {
         return waitUntil([&probe] { return probe.canWriteAtOnce(); }, 5000);
     }},
    {"a call that may block",
     [](data_testing::SecondConnection& probe) {
         rt::beforeBlockingCall();
         return probe.canWriteAtOnce();
     }},
    {"a write",
     [](data_testing::SecondConnection& probe) {
         ADR->clear();
         ADR->NAME = "Emil";
         rt::addRecord(ADR);
         return rt::errorCode() == 0 && probe.canWriteAtOnce();
     }},
};

class SharedReadsOutsideThreads : public SharedReads, public ::testing::WithParamInterface<OutsideEnd> {};

TEST_P(SharedReadsOutsideThreads, ShareOneReadThatEndsOnItsOwn)
{
    const std::pair<const char*, void (*)()> reads[] = {
        {"from the start", [] { rt::setToStart(ADR.KEY_NAME); rt::readNext(ADR); }},
        {"by key value", [] { ADR->NAME = "B"; rt::setToKey(ADR.KEY_NAME); rt::readNext(ADR); }},
        {"by position", [] { rt::rereadByPosition(ADR.KEY_NAME, rt::position(ADR.KEY_NAME)); }},
        {"count", [] { rt::recordCount(ADR); }},
    };
    for (const auto& [name, read] : reads) {
        read();
        EXPECT_EQ(rt::errorCode(), 0) << name;
        EXPECT_FALSE(probe->canWriteAtOnce()) << name << ": the reads share no transaction";
        EXPECT_TRUE(GetParam().end(*probe)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, SharedReadsOutsideThreads, ::testing::ValuesIn(outsideEnds),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

} // namespace
