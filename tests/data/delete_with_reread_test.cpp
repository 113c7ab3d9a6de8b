// Deleting the current address after re-reading it by its position: what
// another workstation changed is deleted all the same, what it deleted
// already is reported; every failure leaves the file free for others while
// its message is open and after.

#include "data/adr.h"
#include "runtime/files/keyed_file.h"
#include "tests/data/other_workstation.h"
#include "tests/data/reading_workstation.h"
#include "tests/data/save_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using data_testing::Save;
using data_testing::SaveFixture;

// Takes the records by value, so the caller's list stays whole. The index counts from 0 and must
// lie within the list: 0 drops the first record.
std::vector<data::AdrRecord> without(std::vector<data::AdrRecord> records, std::size_t index)
{
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(index));
    return records;
}

// The description brings its own code in brackets, so the brackets nest: "refused by a trigger
// (1811)" becomes "Ein Fehler (refused by a trigger (1811)) ist aufgetreten" and so on.
std::string deleteFailed(const std::string& description)
{
    return "Ein Fehler (" + description + ") ist aufgetreten beim Löschen des Records aus der Datei Adressen.";
}

// The occurrence tells addresses of the same name apart, counting from 1; the second Berger is
// index 2 of the starting addresses.
Save deleting(std::string name, int occurrence = 1)
{
    return {.routine = Save::Routine::Delete, .name = std::move(name), .occurrence = occurrence};
}

class DeleteWithReread : public SaveFixture {};

// Two addresses share the name Berger, so a delete that went by name alone could take the wrong
// one. Comparing the whole stored list shows both that the right one went and that the others
// stayed.
TEST_F(DeleteWithReread, DeletesTheAddressThatWasReadAndNoOther)
{
    const auto saved = save(deleting("Berger", 2));
    EXPECT_EQ(saved.result, std::optional<int>(0));
    EXPECT_TRUE(saved.run.boxes.empty());
    EXPECT_EQ(saved.stored, without(startingAddresses(), 2));
    EXPECT_TRUE(saved.freeAfter);
}

TEST_F(DeleteWithReread, ADeleteThatFailsShowsSQLitesTextAndCode)
{
    Save what = deleting("Adler");
    // RAISE(ABORT) undoes the statement but leaves its transaction open, so the file becomes free
    // only through a roll-back by the routine itself.
    what.meanwhile = [this] {
        ASSERT_EQ(probe().exec("CREATE TRIGGER refuse BEFORE DELETE ON ADRESSEN "
                               "BEGIN SELECT RAISE(ABORT, 'refused by a trigger'); END"),
                  0)
            << probe().lastError();
    };
    const auto saved = save(what);

    EXPECT_EQ(saved.result, std::optional<int>(1));
    ASSERT_EQ(saved.run.boxes.size(), 1u);
    // SQLite's extended code is expected, 1811 for a trigger, not the plain constraint code 19.
    EXPECT_EQ(saved.run.boxes[0].text,
              deleteFailed("refused by a trigger (" + std::to_string(SQLITE_CONSTRAINT_TRIGGER) + ")"));
    EXPECT_EQ(saved.run.boxes[0].caption, "Dateifehler");
    EXPECT_EQ(saved.stored, startingAddresses());
    // One entry stands for the one message, so the comparison checks the number of messages as
    // well as the state of the file.
    EXPECT_EQ(saved.freeWhileShown, std::vector<bool>{true}) << "rolled back before the message";
    EXPECT_TRUE(saved.freeAfter);
}

// Another workstation holds the file under its lock: the transaction
// cannot start, nothing is deleted, the failure is reported with SQLite's
// own text and code (or the server's), and nothing of this one holds the
// file afterwards.
TEST_F(DeleteWithReread, ATransactionThatCannotStartDeletesNothingAndIsReported)
{
    // Starts empty because the constructor locks the file at once; the hook below fills it only
    // when the lock is wanted.
    std::optional<data_testing::LockingWorkstation> other;
    Save what = deleting("Berger");
    what.meanwhile = [&] { other.emplace(); };
    // The other's lock goes while the message is open; the checks for a free file can then only
    // fail through something this program still holds.
    what.whileShown = [&] { other->release(); };
    const auto saved = save(what);

    EXPECT_EQ(saved.result, std::optional<int>(1));
    ASSERT_EQ(saved.run.boxes.size(), 1u);
    EXPECT_EQ(saved.run.boxes[0].text,
              deleteFailed(data_testing::lockedFileDescription()));
    EXPECT_EQ(saved.run.boxes[0].caption, "Dateifehler");
    // The runtime reports one general code for driver failures; the particular cause is in the
    // text checked above.
    EXPECT_EQ(saved.stateAfter.code, rt::error::DRIVER_ERROR);
    EXPECT_EQ(saved.stored, startingAddresses());
    EXPECT_EQ(saved.bufferAfter, berger()) << "the buffer keeps the address that was to be deleted";
    EXPECT_EQ(saved.freeWhileShown, std::vector<bool>{true});
    EXPECT_TRUE(saved.freeAfter);
}

// The delete succeeds but its commit cannot, while another workstation is
// still reading: the address stays, and the failure is reported.
TEST_F(DeleteWithReread, ACommitThatFailsKeepsTheAddressAndIsReported)
{
    // In SQLite a reader's shared lock lets another connection prepare its delete, but keeps it
    // from the exclusive lock that writing the commit needs. That is how the failure falls on the
    // commit and not on the delete.
    std::optional<data_testing::ReadingWorkstation> reader;
    Save what = deleting("Adler");
    what.meanwhile = [&] { reader.emplace(); };
    what.whileShown = [&] { reader->finish(); };
    const auto saved = save(what);

    EXPECT_EQ(saved.result, std::optional<int>(1));
    ASSERT_EQ(saved.run.boxes.size(), 1u);
    // A search from the end limited to position 0 can match only at the start, so this checks the
    // beginning of the message and leaves the description open.
    EXPECT_EQ(saved.run.boxes[0].text.rfind("Ein Fehler (", 0), 0u);
    EXPECT_EQ(saved.stateAfter.code, rt::error::DRIVER_ERROR);
    EXPECT_EQ(saved.stored, startingAddresses());
    EXPECT_EQ(saved.freeWhileShown, std::vector<bool>{true});
    EXPECT_TRUE(saved.freeAfter);
}

// Runs each of its tests once for every kind of other workstation.
class DeleteWithRereadAgainst
    : public SaveFixture,
      public ::testing::WithParamInterface<data_testing::WorkstationKind> {
protected:
    // Made while the fixture is constructed, before any SetUp has run, so making a workstation
    // must not touch the address file. The two in other_workstation.cpp reach it only in change
    // and remove.
    std::unique_ptr<data_testing::OtherWorkstation> other = GetParam().make();
};

TEST_P(DeleteWithRereadAgainst, AnAddressChangedElsewhereIsDeletedAllTheSame)
{
    Save what = deleting("Zeller");
    // Changes a field other than the name, so the address is still found under Zeller but no
    // longer has the content that was read.
    what.meanwhile = [this] { other->change("Zeller", "STRASSE", "Domplatz 1"); };
    const auto saved = save(what);

    EXPECT_EQ(saved.result, std::optional<int>(0));
    EXPECT_TRUE(saved.run.boxes.empty());
    EXPECT_EQ(saved.stored, without(startingAddresses(), 3));
    EXPECT_TRUE(saved.freeAfter);
}

TEST_P(DeleteWithRereadAgainst, AnAddressDeletedElsewhereIsReportedWithTheDeletesError)
{
    Save what = deleting("Adler");
    what.meanwhile = [this] { other->remove("Adler"); };
    const auto saved = save(what);

    EXPECT_EQ(saved.result, std::optional<int>(1));
    ASSERT_EQ(saved.run.boxes.size(), 1u);
    // The expected text below is built from this code, so it must be a real error; with 0 the
    // comparison would describe no failure at all.
    ASSERT_NE(saved.stateAfter.code, 0);
    EXPECT_EQ(saved.run.boxes[0].text, deleteFailed(data_testing::description(saved.stateAfter.code)))
        << "the message describes the failed delete, not the roll-back";
    // The address is missing because the other workstation removed it; the failed delete must not
    // have taken a further one.
    EXPECT_EQ(saved.stored, without(startingAddresses(), 0));
    EXPECT_EQ(saved.freeWhileShown, std::vector<bool>{true}) << "rolled back before the message";
    EXPECT_TRUE(saved.freeAfter);
}

// The kind's name becomes part of the test name, where GoogleTest accepts only letters, digits and
// underscores, and no name twice.
INSTANTIATE_TEST_SUITE_P(OtherWorkstation, DeleteWithRereadAgainst,
                         ::testing::ValuesIn(data_testing::workstationKinds),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
