// Writing a changed address back only while the stored one is still the
// one the user started from; every failure leaves the file free for other
// workstations while its message is open and after.

#include "data/adr.h"
#include "runtime/files/keyed_file.h"
#include "tests/data/other_workstation.h"
#include "tests/data/reading_workstation.h"
#include "tests/data/save_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using data_testing::address;
using data_testing::description;
using data_testing::Save;
using data_testing::SaveFixture;

// Expected where a file operation of the save failed, so where the error code is not 0. An address
// that was merely changed elsewhere gives the longer message built with description(0).
const std::string changedMeanwhile = "Dieser Record wurde inzwischen verändert.";

// Works on a copy, so the shared starting addresses stay as they are for the next test. INDEX
// counts from 0 and must exist: 1 is the first Berger, 2 the second.
std::vector<data::AdrRecord> with(std::vector<data::AdrRecord> records, std::size_t index,
                                  const data::AdrRecord& replacement)
{
    records[index] = replacement;
    return records;
}

class PutWithCheck : public SaveFixture {};

TEST_F(PutWithCheck, WritesTheEditWhenNobodyElseChangedTheAddress)
{
    const auto saved = save({.name = "Berger", .edit = [](data::AdrRecord& r) { r.ZUSATZ = "bei Meier"; }});

    // The result is empty until the routine has returned, so comparing with an optional also fails
    // when the program stopped on the way.
    EXPECT_EQ(saved.result, std::optional<int>(0));
    EXPECT_TRUE(saved.run.boxes.empty());
    data::AdrRecord expected = berger();
    expected.ZUSATZ = "bei Meier";
    // The whole file is compared, which also shows that the second Berger, at index 2, was left
    // alone.
    EXPECT_EQ(saved.stored, with(startingAddresses(), 1, expected));
    EXPECT_EQ(saved.bufferAfter, expected);
    EXPECT_TRUE(saved.freeAfter);
}

TEST_F(PutWithCheck, AnAddressSavedWithoutEditsIsWrittenUnchanged)
{
    // No edit is given, so the default one runs, which leaves the buffer as it was read.
    const auto saved = save({.name = "Berger"});
    EXPECT_EQ(saved.result, std::optional<int>(0));
    EXPECT_TRUE(saved.run.boxes.empty());
    EXPECT_EQ(saved.stored, startingAddresses());
    EXPECT_TRUE(saved.freeAfter);
}

// The position taken after the edit still finds the stored address, and of
// two addresses with the same name the one that was read.
TEST_F(PutWithCheck, ANewNameIsWrittenOverTheAddressThatWasRead)
{
    // Occurrence 2 reads past the Berger in Hauptstrasse to the one in Bahnhofstrasse. Changing
    // NAME means that the buffer no longer holds the key the address was found by.
    const auto saved = save({.name = "Berger", .occurrence = 2, .edit = [](data::AdrRecord& r) {
                                 r.NAME = "Albrecht";
                                 r.PLZ = "01099";
                             }});

    EXPECT_EQ(saved.result, std::optional<int>(0));
    EXPECT_TRUE(saved.run.boxes.empty());
    // The stored addresses come in record order, not by name, so Albrecht is expected at index 2,
    // where the second Berger was, and not between Adler and Berger.
    EXPECT_EQ(saved.stored,
              with(startingAddresses(), 2, address("Albrecht", "", "Bahnhofstrasse 2", "01099", "Bonn")));
    EXPECT_TRUE(saved.freeAfter);
}

// The trigger is made after the address was read, so reading works and the UPDATE is what gets
// refused. It is created through SQLite's SQL, which ties this test to the file on disk.
TEST_F(PutWithCheck, ARewriteThatFailsIsReportedAsTheFailureItWasAndKeepsTheUsersVersion)
{
    const auto saved = save({.name = "Zeller",
                             .edit = [](data::AdrRecord& r) { r.ORT = "Augsburg"; },
                             .meanwhile = [this] {
                                 ASSERT_EQ(probe().exec("CREATE TRIGGER refuse BEFORE UPDATE ON ADRESSEN "
                                                        "BEGIN SELECT RAISE(ABORT, 'refused by a trigger'); END"),
                                           0)
                                     << probe().lastError();
                             }});

    EXPECT_EQ(saved.result, std::optional<int>(1));
    ASSERT_EQ(saved.run.boxes.size(), 1u);
    EXPECT_EQ(saved.run.boxes[0].text, changedMeanwhile) << "the error code of the rewrite is not 0";
    EXPECT_EQ(saved.run.boxes[0].caption, "Dateifehler");
    // The error state has to outlast both the rollback and the message: the caller still finds the
    // trigger's own text in it.
    EXPECT_EQ(saved.stateAfter.code, rt::error::DRIVER_ERROR);
    EXPECT_EQ(saved.stateAfter.driverText, "refused by a trigger");
    // Nothing newer was stored by anybody, so the edited buffer must not be replaced by the stored
    // address.
    EXPECT_EQ(saved.bufferAfter, saved.edited);
    EXPECT_EQ(saved.stored, startingAddresses());
    // RAISE(ABORT) undoes the statement but leaves its transaction open. The probe can get its
    // exclusive lock only if the routine ended that transaction before it showed the box.
    EXPECT_EQ(saved.freeWhileShown, std::vector<bool>{true}) << "rolled back before the message";
    EXPECT_TRUE(saved.freeAfter);
}

// Another workstation holds the file under its lock while this one saves:
// nothing can be read or written. Once it lets go, nothing of this one is
// left holding the file, though its transaction never started.
TEST_F(PutWithCheck, AFileLockedByAnotherWorkstationIsReportedAndLeftFree)
{
    // Empty until the meanwhile step, so the lock comes after the read and before the save. It is
    // released in whileShown, which runs before the probe looks; otherwise the probe would meet
    // this lock and could say nothing about the one being tested.
    std::optional<data_testing::LockingWorkstation> other;
    const auto saved = save({.name = "Adler",
                             .edit = [](data::AdrRecord& r) { r.ZUSATZ = "Hinterhaus"; },
                             .meanwhile = [&] { other.emplace(); },
                             .whileShown = [&] { other->release(); }});

    EXPECT_EQ(saved.result, std::optional<int>(1));
    ASSERT_EQ(saved.run.boxes.size(), 1u);
    EXPECT_EQ(saved.run.boxes[0].text, changedMeanwhile);
    EXPECT_EQ(saved.stateAfter.code, rt::error::DRIVER_ERROR);
    EXPECT_EQ(saved.stored, startingAddresses());
    EXPECT_EQ(saved.freeWhileShown, std::vector<bool>{true});
    EXPECT_TRUE(saved.freeAfter);
}

// The rewrite succeeds but its commit cannot, while another workstation is
// still reading: nothing is stored, the user hears of it, and the file is
// left free.
TEST_F(PutWithCheck, ACommitThatFailsStoresNothingAndIsReported)
{
    // A reader's shared lock lets the UPDATE through but keeps the COMMIT from getting the
    // exclusive lock it needs. The reader finishes while the message is open, before the probe
    // tries the file, so that the probe sees only what the saving side still holds.
    std::optional<data_testing::ReadingWorkstation> reader;
    const auto saved = save({.name = "Berger",
                             .edit = [](data::AdrRecord& r) { r.ZUSATZ = "bei Meier"; },
                             .meanwhile = [&] { reader.emplace(); },
                             .whileShown = [&] { reader->finish(); }});

    EXPECT_EQ(saved.result, std::optional<int>(1));
    ASSERT_EQ(saved.run.boxes.size(), 1u);
    EXPECT_EQ(saved.run.boxes[0].text, changedMeanwhile);
    EXPECT_EQ(saved.stateAfter.code, rt::error::DRIVER_ERROR);
    EXPECT_EQ(saved.stored, startingAddresses());
    EXPECT_EQ(saved.bufferAfter, saved.edited) << "the user's version stays for another try";
    // SQLite keeps a transaction open when its COMMIT finds the file busy, so true here means that
    // the routine rolled it back itself.
    EXPECT_EQ(saved.freeWhileShown, std::vector<bool>{true});
    EXPECT_TRUE(saved.freeAfter);
}

// These tests run once for each kind of other workstation, since a change must be noticed whether
// it comes from this process or from another one.
class PutWithCheckAgainst
    : public SaveFixture,
      public ::testing::WithParamInterface<data_testing::WorkstationKind> {
protected:
    // Made while the test object is constructed, so before SetUp() has written the address file,
    // and destroyed after TearDown().
    std::unique_ptr<data_testing::OtherWorkstation> other = GetParam().make();
};

TEST_P(PutWithCheckAgainst, AnAddressChangedElsewhereIsNotOverwrittenAndTheBufferGetsTheStoredOne)
{
    const auto saved = save({.name = "Berger",
                             .edit = [](data::AdrRecord& r) { r.ZUSATZ = "bei Meier"; },
                             .meanwhile = [this] { other->change("Berger", "ORT", "Hamburg"); }});

    EXPECT_EQ(saved.result, std::optional<int>(1));
    ASSERT_EQ(saved.run.boxes.size(), 1u);
    // The code in the text is 0 because no file operation failed: the stored address differs from
    // the one the user started from, and that alone stops the save.
    EXPECT_EQ(saved.run.boxes[0].text,
              "Ein Fehler (" + description(0) +
                  ") ist aufgetreten beim Zurückschreiben des Records.  Möglicher Grund: Record "
                  "Changed by Another Station.");
    EXPECT_EQ(saved.run.boxes[0].caption, "Dateifehler");
    data::AdrRecord theirs = berger();
    theirs.ORT = "Hamburg";
    EXPECT_EQ(saved.stored, with(startingAddresses(), 1, theirs));
    // The user's "bei Meier" is gone from the buffer: it now holds ORT "Hamburg" with the stored
    // ZUSATZ "c/o Huber", ready to be edited again.
    EXPECT_EQ(saved.bufferAfter, theirs);
    EXPECT_EQ(saved.freeWhileShown, std::vector<bool>{true}) << "rolled back before the message";
    EXPECT_TRUE(saved.freeAfter);
}

TEST_P(PutWithCheckAgainst, AnAddressDeletedElsewhereIsReportedAsChanged)
{
    const auto saved = save({.name = "Zeller",
                             .edit = [](data::AdrRecord& r) { r.ORT = "Augsburg"; },
                             .meanwhile = [this] { other->remove("Zeller"); }});

    EXPECT_EQ(saved.result, std::optional<int>(1));
    ASSERT_EQ(saved.run.boxes.size(), 1u);
    EXPECT_EQ(saved.run.boxes[0].text, changedMeanwhile);
    EXPECT_NE(saved.stateAfter.code, 0) << "the failed re-read is what the caller sees";
    // Zeller is the last of the starting addresses, so the expected rest is all but the final
    // element.
    const std::vector<data::AdrRecord> remaining(startingAddresses().begin(), startingAddresses().end() - 1);
    EXPECT_EQ(saved.stored, remaining);
    EXPECT_EQ(saved.freeWhileShown, std::vector<bool>{true}) << "rolled back before the message";
    EXPECT_TRUE(saved.freeAfter);
}

// The kind's name ends the test's name, as in ".../Connection"; the test framework needs these
// names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(OtherWorkstation, PutWithCheckAgainst,
                         ::testing::ValuesIn(data_testing::workstationKinds),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
