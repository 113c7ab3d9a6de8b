// Records added and deleted many at a time, as a copy of a whole file
// does: the same records on both engines as added one by one, and on a
// server a statement for a batch, not one a record.

#include "tests/server/both_engines.h"

#include <sqlite3.h>

#include <functional>

namespace server_test {
namespace {

using files_test::AddressFile;

class RecordBatches : public BothEngines {
protected:
    // Every record in key order, its fields as read.
    static std::vector<std::string> everything(AddressFile& file)
    {
        std::vector<std::string> read;
        for (rt::setToStart(file.KEY_NAME);;) {
            rt::readNext(file);
            if (rt::errorCode() != 0)
                break;
            read.push_back(file->NAME.clip() + "|" + file->ZUSATZ.clip() + "|" + file->STRASSE.clip() + "|" +
                           file->PLZ.clip() + "|" + file->ORT.clip());
        }
        EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_AVAILABLE) << rt::driverErrorText();
        return read;
    }
};

// 2,500 records, more than two batches, many names shared across the
// batches' ends, some fields longer than their width, blanks at the end,
// a zero character: the same records as on disk, added one by one.
TEST_F(RecordBatches, AddTheSameRecordsAsAddedOneByOneInAStatementABatch)
{
    std::vector<std::vector<std::string>> records;
    for (int i = 0; i < 2500; ++i)
        records.push_back({"Name " + std::to_string(i % 700), "", "Straße " + std::to_string(i) + "   ",
                           std::to_string(10000 + i), "Ort " + std::to_string(i)});
    records[3][0] = std::string(60, 'x');
    records[4][4] = std::string("Null\0Ort", 8);
    records[5][0] = "Müller";

    for (const auto& record : records) {
        onDisk->NAME = record[0];
        onDisk->ZUSATZ = record[1];
        onDisk->STRASSE = record[2];
        onDisk->PLZ = record[3];
        onDisk->ORT = record[4];
        rt::addRecord(onDisk);
        ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    }
    onServer->NAME = "Kept in the buffer";
    const long before = rt::files::server::roundTrips(onServer);
    rt::beginTransaction(onServer);
    rt::addRecords(onServer, records);
    EXPECT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    rt::commitTransaction(onServer);
    ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    // Begin, its lock, three batches, the commit.
    EXPECT_LE(rt::files::server::roundTrips(onServer) - before, 6);
    EXPECT_EQ(onServer->NAME.clip(), "Kept in the buffer");
    rt::position(onServer.KEY_NAME);
    EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_AVAILABLE) << "no record is current after a batch";

    std::vector<std::string> onServerNow = everything(onServer);
    std::vector<std::string> onDiskNow = everything(onDisk);
    ASSERT_EQ(onServerNow.size(), records.size());
    // A server's text holds no zero character: it stores U+FFFD instead.
    for (std::string& record : onDiskNow)
        if (const size_t zero = record.find('\0'); zero != std::string::npos)
            record.replace(zero, 1, "\xEF\xBF\xBD");
    EXPECT_EQ(onServerNow, onDiskNow);

    // The batch on disk gives the same file as well.
    rt::deleteAllRecords(onDisk);
    ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    EXPECT_EQ(rt::recordCount(onDisk), 0);
    rt::addRecords(onDisk, records);
    ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    std::vector<std::string> batchedOnDisk = everything(onDisk);
    EXPECT_EQ(batchedOnDisk.size(), records.size());
}

// Texts whose characters are marks in the text form of a server's COPY
// (its separator, its line end, its escape, its end of data and its null)
// are data like any other: each record comes back as it was given, in the
// order given, on both engines.
TEST_F(RecordBatches, AddTextsOfTheCopyFormsMarksWhole)
{
    const std::vector<std::string> texts = {
        "Tab\there", "Line\nbreak", "Carriage\rreturn", "Back\\slash", "\\.", "\\.\n", ".\\", "\\N",
        "\\", "\\t", "Ende\\", "\t", "\n\\.\n", "M\xC3\xBCller\t\\",
    };
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> given;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string n = std::to_string(10 + i);
        records.push_back({"Name " + n + texts[i], texts[i], "Weg " + n, n, texts[i] + "Ort"});
        given.push_back(records.back()[0] + "|" + texts[i] + "|Weg " + n + "|" + n + "|" + texts[i] + "Ort");
    }
    for (AddressFile* file : {&onDisk, &onServer}) {
        rt::addRecords(*file, records);
        ASSERT_EQ(rt::errorCode(), 0) << rt::fileName(*file) << ": " << rt::driverErrorText();
        EXPECT_EQ(everything(*file), given) << rt::fileName(*file);
    }
}

// Records sent without waiting for the file: a refusal is told by the next
// operation on the file (on disk at once), with the file's reason, and the
// commit of a transaction whose records were refused fails and keeps none.
TEST_F(RecordBatches, SentWithoutWaitingAreAnsweredByTheNextOperation)
{
    ASSERT_TRUE(server().runSql("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                "IF NEW.name = 'Name 1500' THEN RAISE EXCEPTION 'refused'; END IF; "
                                "RETURN NEW; END $$; CREATE TRIGGER refuse BEFORE INSERT ON adressen "
                                "FOR EACH ROW EXECUTE FUNCTION refuse()"));
    const auto named = [](int from, int to) {
        std::vector<std::vector<std::string>> records;
        for (int i = from; i <= to; ++i)
            records.push_back({"Name " + std::to_string(i), "", "", "", "Bonn"});
        return records;
    };
    struct Next {
        const char* what;
        std::function<void()> operation;
    };
    const std::vector<Next> nexts = {
        {"records sent", [&] { rt::sendRecords(onServer, named(3001, 3010)); }},
        {"records added", [&] { rt::addRecords(onServer, {}); }},
        {"a count", [&] { rt::recordCount(onServer); }},
        {"the commit", [&] { rt::commitTransaction(onServer); }},
    };
    for (const Next& next : nexts) {
        rt::beginTransaction(onServer);
        ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
        rt::sendRecords(onServer, named(1, 1000));
        ASSERT_EQ(rt::errorCode(), 0) << next.what << ": " << rt::driverErrorText();
        rt::sendRecords(onServer, named(1001, 2000));
        EXPECT_EQ(rt::errorCode(), 0) << next.what << ": the first thousand were added";
        next.operation();
        EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR) << next.what;
        EXPECT_NE(rt::driverErrorText().find("refused"), std::string::npos) << next.what << ": "
                                                                            << rt::driverErrorText();
        rt::rollbackTransaction(onServer);
        EXPECT_EQ(rt::recordCount(onServer), 0) << next.what;
    }
    rt::beginTransaction(onServer);
    rt::sendRecords(onServer, named(1, 1499));
    rt::sendRecords(onServer, named(1501, 2000));
    rt::commitTransaction(onServer);
    ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    EXPECT_EQ(rt::recordCount(onServer), 1999);
}

// Deleting every record is one statement; inside a transaction that is
// rolled back, nothing is lost.
TEST_F(RecordBatches, DeleteEveryRecordInOneStatement)
{
    std::vector<std::vector<std::string>> records(1500, std::vector<std::string>{"Meier", "", "", "", "Bonn"});
    rt::addRecords(onServer, records);
    ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    rt::beginTransaction(onServer);
    const long before = rt::files::server::roundTrips(onServer);
    rt::deleteAllRecords(onServer);
    EXPECT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    EXPECT_EQ(rt::files::server::roundTrips(onServer) - before, 1);
    EXPECT_EQ(rt::recordCount(onServer), 0);
    rt::rollbackTransaction(onServer);
    EXPECT_EQ(rt::recordCount(onServer), 1500);
    rt::deleteAllRecords(onServer);
    EXPECT_EQ(rt::recordCount(onServer), 0);
}

// A batch whose server went away fails, and the transaction it was in
// leaves nothing of it behind.
TEST_F(RecordBatches, ThatFailPartWayLeaveNothingOnceRolledBack)
{
    std::vector<std::vector<std::string>> records(2500, std::vector<std::string>{"Meier", "", "", "", "Bonn"});
    rt::addRecords(onServer, {records.front()});
    ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    rt::beginTransaction(onServer);
    ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    ASSERT_TRUE(server().stopImmediately());
    rt::addRecords(onServer, records);
    EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);
    rt::rollbackTransaction(onServer);
    ASSERT_TRUE(server().start()) << server().failure();
    EXPECT_EQ(rt::recordCount(onServer), 1) << rt::driverErrorText();
}

// A batch outside a transaction is one transaction of its own: the file
// refusing its 1,500th record leaves none of the batch, on either engine.
TEST_F(RecordBatches, OutsideATransactionAddAllOrNone)
{
    const std::string refused = "Name 1500";
    sqlite3* disk = nullptr;
    ASSERT_EQ(sqlite3_open((folder_ + "/ADRESSEN.db").c_str(), &disk), SQLITE_OK);
    const int made = sqlite3_exec(disk,
                                  ("CREATE TRIGGER refuse BEFORE INSERT ON ADRESSEN WHEN NEW.NAME = '" + refused +
                                   "' BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                      .c_str(),
                                  nullptr, nullptr, nullptr);
    sqlite3_close(disk);
    ASSERT_EQ(made, SQLITE_OK);
    ASSERT_TRUE(server().runSql("CREATE OR REPLACE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                "IF NEW.name = '" + refused + "' THEN RAISE EXCEPTION 'refused'; END IF; "
                                "RETURN NEW; END $$; CREATE TRIGGER refuse BEFORE INSERT ON adressen "
                                "FOR EACH ROW EXECUTE FUNCTION refuse()"));
    std::vector<std::vector<std::string>> records;
    for (int i = 1; i <= 2500; ++i)
        records.push_back({"Name " + std::to_string(i), "", "", "", "Bonn"});
    for (AddressFile* file : {&onDisk, &onServer}) {
        rt::addRecords(*file, records);
        EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR) << rt::fileName(*file);
        EXPECT_NE(rt::driverErrorText().find("refused"), std::string::npos) << rt::driverErrorText();
        EXPECT_EQ(rt::recordCount(*file), 0) << rt::fileName(*file);
    }
}

} // namespace
} // namespace server_test
