// Runs through the name key over a file with two of its pages swapped,
// every read seeking the key afresh as the first read of a shared read
// does: a search through a b-tree whose pages are out of place can land
// past entries that it never shows, so such a run either reads every
// record the file holds or fails as a damaged file, never ends short as
// at the end of the file. A file that another workstation changes during
// the run is not taken for a damaged one.

#include "file_fixture.h"
#include "runtime/files/shared_reads.h"
#include "tests/support/swapped_pages.h"

#include <chrono>
#include <tuple>

namespace files_test {
namespace {

using testing_support::LeafPage;

constexpr int RECORDS = 5000;

std::string nameOf(int n)
{
    const std::string digits = std::to_string(10000 + n).substr(1);
    return "Name" + digits;
}

// Names 1000 to 3999 and postal codes 10500 to 14499: 3,000 records.
rt::RecordChoice someRecords()
{
    rt::RecordChoice choice;
    choice.ranges = {{"ADR:PLZ", "10500", "14499"}};
    choice.keyFrom = "Name1";
    choice.keyTo = "Name3";
    return choice;
}

struct Swap {
    const char* what;
    LeafPage one;
    LeafPage other;
    bool inTheKey; // a rebuild of the key mends it, which the next open offers
};

void PrintTo(const Swap& swap, std::ostream* out)
{
    *out << swap.what;
}

struct Choice {
    const char* what;
    bool some; // someRecords(), else every record
};

void PrintTo(const Choice& choice, std::ostream* out)
{
    *out << choice.what;
}

class SwappedPages : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        rt::files::setLongestSharedRead(std::chrono::milliseconds(0));
    }

    void TearDown() override
    {
        rt::files::setLongestSharedRead(std::chrono::milliseconds(50));
        rt::chooseRecords(ADR.KEY_NAME, {}); // a thread's choice outlasts the file
        FileTest::TearDown();
    }

    // 5,000 records added out of key order, so that neither the key's
    // pages nor the table's follow the order of the other; each names
    // itself in its addition line and its postal code.
    void makeFile()
    {
        createAndOpen(ADR);
        addOutOfOrder(ADR, RECORDS, 2719, [this](int k) {
            ADR->NAME = nameOf(k);
            ADR->ZUSATZ = nameOf(k);
            ADR->PLZ = std::to_string(10000 + k);
        });
        rt::closeFile(ADR);
    }

    // The names a choice holds, in the direction read.
    static std::vector<std::string> expected(bool some, bool forward)
    {
        std::vector<std::string> names;
        for (int k = some ? 1000 : 0; k < (some ? 4000 : RECORDS); ++k)
            names.push_back(nameOf(k));
        if (!forward)
            std::reverse(names.begin(), names.end());
        return names;
    }

    // Reads from an end to the other, or to the first failure; every
    // record read must be the one its fields name.
    std::vector<std::string> readThrough(bool forward)
    {
        rt::setToStart(ADR.KEY_NAME);
        std::vector<std::string> names;
        for (int reads = 0; reads <= RECORDS; ++reads) {
            forward ? rt::readNext(ADR) : rt::readPrevious(ADR);
            if (rt::errorCode() != 0)
                break;
            EXPECT_EQ(ADR->ZUSATZ.clip(), ADR->NAME.clip()) << "another record's fields";
            names.push_back(ADR->NAME.clip());
        }
        return names;
    }
};

class RunOverSwappedPages : public SwappedPages,
                            public ::testing::WithParamInterface<std::tuple<Swap, bool, Choice>> {};

TEST_P(RunOverSwappedPages, ReadsEveryRecordOrFailsAsADamagedFile)
{
    const auto& [swap, forward, choice] = GetParam();
    makeFile();
    testing_support::swapPages(rt::fileName(ADR), swap.one, swap.other);
    open(ADR); // the counts of entries are right
    if (choice.some)
        rt::chooseRecords(ADR.KEY_NAME, someRecords());

    const std::vector<std::string> names = readThrough(forward);
    if (rt::errorCode() == rt::error::RECORD_NOT_AVAILABLE) {
        EXPECT_EQ(names, expected(choice.some, forward)) << "the run ended as at the end of the file";
        return;
    }
    EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR) << rt::errorText();
    EXPECT_EQ(rt::driverErrorText(), "database disk image is malformed");
    if (!swap.inTheKey)
        return;
    rt::closeFile(ADR);
    rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    EXPECT_EQ(rt::errorCode(), rt::error::INVALID_KEY_FILE) << "the file is marked damaged";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunOverSwappedPages,
    ::testing::Combine(
        ::testing::Values(Swap{"two leaves of the key far apart", {"KEY_NAME", 3}, {"KEY_NAME", -4}, true},
                          Swap{"two neighbouring leaves of the key", {"KEY_NAME", 9}, {"KEY_NAME", 10}, true},
                          Swap{"the key's first and last leaves", {"KEY_NAME", 0}, {"KEY_NAME", -1}, true},
                          Swap{"two leaves of the table", {"ADRESSEN", 5}, {"ADRESSEN", -6}, false}),
        ::testing::Values(true, false),
        ::testing::Values(Choice{"every record", false}, Choice{"a choice of names and postal codes", true})),
    [](const auto& info) {
        const int swap = static_cast<int>(info.index) / 4;
        return std::string("Swap") + std::to_string(swap) + (std::get<1>(info.param) ? "Forward" : "Backward") +
               (std::get<2>(info.param).some ? "Chosen" : "All");
    });

// The run's count of what it read tells nothing once the file has changed
// meanwhile: another workstation's adds and deletes end the run at the
// end of the file as ever.
TEST_F(SwappedPages, ARunWhileAnotherWorkstationChangesTheFileEndsAtItsEnd)
{
    makeFile();
    open(ADR);
    open(OTHER);
    for (const bool forward : {true, false}) {
        rt::setToStart(ADR.KEY_NAME);
        int read = 0;
        for (; read <= 2 * RECORDS; ++read) {
            forward ? rt::readNext(ADR) : rt::readPrevious(ADR);
            if (rt::errorCode() != 0)
                break;
            if (read == RECORDS / 2)
                add(OTHER, forward ? "Name0000a" : "Name9999");
        }
        EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_AVAILABLE) << rt::driverErrorText();
        // Each add lies behind the place read; the second run meets the first.
        EXPECT_EQ(read, RECORDS + (forward ? 0 : 1));
    }
    rt::closeFile(ADR);
    open(ADR); // not marked damaged
}

} // namespace
} // namespace files_test
