// Setting the key sequence and reading forward and backward from it.

#include "file_fixture.h"

namespace files_test {
namespace {

// Fills the file with five records added out of key order, which the key gives as Adam, Berta1,
// Berta2, Cäsar, Dora. The digit is the city: read() joins it to the name, so the two Bertas can
// be told apart.
class KeySequence : public FileTest {
protected:
    void SetUp() override
    {
        // The base SetUp makes the fresh folder the working directory, so it must run before the
        // file is created there.
        FileTest::SetUp();
        createAndOpen(ADR);
        for (const auto& [name, ort] : std::vector<std::pair<const char*, const char*>>{
                 {"Dora", ""}, {"Berta", "1"}, {"Adam", ""}, {"Cäsar", ""}, {"Berta", "2"}})
            add(ADR, name, ort);
    }
};

// Both expected values are in the form read() returns: name and city joined, or "error 33" where
// there is no record on that side.
struct KeyCase {
    const char* key;
    const char* next;     // the first record read forward from the key
    const char* previous; // the first record read backward from it
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << "key '" << c.key << "'";
}

class SetToKey : public KeySequence, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SetToKey, NextReadsTheFirstNotLessAndPreviousTheLastNotGreater)
{
    const KeyCase& c = GetParam();
    ADR->clear();
    ADR->NAME = c.key;
    rt::setToKey(ADR.KEY_NAME);
    ASSERT_EQ(rt::errorCode(), 0);
    EXPECT_EQ(read(true), c.next);

    // The read above left its record in the buffer, and the key is taken from there, so it is
    // filled again. For "Bert" the buffer would now hold "Berta", and reading backward would give
    // Berta2 instead of Adam.
    ADR->clear();
    ADR->NAME = c.key;
    rt::setToKey(ADR.KEY_NAME);
    EXPECT_EQ(read(false), c.previous);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetToKey,
                         ::testing::Values(KeyCase{"", "Adam", "error 33"}, KeyCase{"Adam", "Adam", "Adam"},
                                           KeyCase{"Bert", "Berta1", "Adam"},
                                           KeyCase{"berta", "Berta1", "Berta2"}, // the first of several
                                           KeyCase{"BERTA", "Berta1", "Berta2"},
                                           KeyCase{"casar", "Cäsar", "Cäsar"}, // ä sorts as a
                                           KeyCase{"Zeppelin", "error 33", "Dora"}));

TEST_F(KeySequence, ReadsGoOnFromTheKeyInEitherDirection)
{
    ADR->NAME = "Berta";
    rt::setToKey(ADR.KEY_NAME);
    EXPECT_EQ(read(true), "Berta1");
    EXPECT_EQ(read(true), "Berta2");
    EXPECT_EQ(read(true), "Cäsar");
    // After a turn, reading goes on from the record last read: back from Cäsar comes Berta2, not
    // Cäsar again.
    EXPECT_EQ(read(false), "Berta2");
    EXPECT_EQ(read(false), "Berta1");
    EXPECT_EQ(read(false), "Adam");
}

TEST_F(KeySequence, FromTheStartNextReadsTheFirstAndPreviousTheLast)
{
    rt::setToStart(ADR.KEY_NAME);
    EXPECT_EQ(read(true), "Adam");
    // Set again because the read moved the place to Adam, before which there is no record.
    rt::setToStart(ADR.KEY_NAME);
    EXPECT_EQ(read(false), "Dora");
}

TEST_F(KeySequence, ReadingPastEitherEndFindsNoFurtherRecord)
{
    EXPECT_EQ(allNames(ADR, true).size(), 5u);
    // The error is still that of the read that ended the loop in allNames.
    EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_AVAILABLE);
    EXPECT_EQ(ADR->NAME.clip(), "Dora") << "a failed read leaves the buffer as it was";
    EXPECT_EQ(rt::position(ADR.KEY_NAME), "");
    EXPECT_NE(rt::errorCode(), 0) << "no record is current after a failed read";
    EXPECT_EQ(read(true), "error 33") << "still at the end";

    EXPECT_EQ(allNames(ADR, false).size(), 5u);
    EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_AVAILABLE);
    EXPECT_EQ(ADR->NAME.clip(), "Adam");
    EXPECT_EQ(read(false), "error 33");
}

TEST_F(KeySequence, AnEmptyFileHasNoFirstAndNoLastRecord)
{
    // SetUp left the file open with five records; it is closed and deleted so that the new one
    // starts with none.
    rt::closeFile(ADR);
    std::filesystem::remove(rt::fileName(ADR));
    createAndOpen(ADR);
    for (bool forward : {true, false}) {
        rt::setToStart(ADR.KEY_NAME);
        EXPECT_EQ(read(forward), "error 33");
        ADR->NAME = "M";
        rt::setToKey(ADR.KEY_NAME);
        EXPECT_EQ(read(forward), "error 33");
    }
}

TEST_F(KeySequence, ReadsFailUntilTheSequenceIsSet)
{
    // SetUp has opened the file and added records, but neither gives the reads a place to start
    // from.
    EXPECT_EQ(read(true), "error 33");
    EXPECT_EQ(read(false), "error 33");
}

TEST_F(KeySequence, OperationsOnAClosedFileFail)
{
    rt::closeFile(ADR);
    rt::setToStart(ADR.KEY_NAME);
    EXPECT_EQ(rt::errorCode(), rt::error::FILE_NOT_OPEN);
    rt::readNext(ADR);
    EXPECT_EQ(rt::errorCode(), rt::error::FILE_NOT_OPEN);
    rt::addRecord(ADR);
    EXPECT_EQ(rt::errorCode(), rt::error::FILE_NOT_OPEN);
    // Closing a second time is reported as an error too.
    rt::closeFile(ADR);
    EXPECT_EQ(rt::errorCode(), rt::error::FILE_NOT_OPEN);
}

} // namespace
} // namespace files_test
