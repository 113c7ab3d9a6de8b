// Positions: taken of the current record, used to reset the key sequence
// there and to read the record again, also after another workstation has
// changed the file around it.

#include "file_fixture.h"
#include "runtime/files/position_text.h"

namespace files_test {
namespace {

// Two views of one file: ADR is the workstation under test, OTHER the one that changes the file
// behind its back. The five records get their ids in the order added, Adam 1 to Emil 5, and the
// two Bertas are told apart by their city.
class Positions : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        // The file has to be made through ADR first, because OTHER only opens it.
        createAndOpen(ADR);
        open(OTHER);
        for (const auto& [name, ort] : std::vector<std::pair<const char*, const char*>>{
                 {"Adam", ""}, {"Berta", "1"}, {"Berta", "2"}, {"Cäsar", ""}, {"Emil", ""}})
            add(ADR, name, ort);
    }

    // The records read one way from a reset to the position.
    std::vector<std::string> fromPosition(const std::string& position, bool forward, int count = 2)
    {
        rt::resetToPosition(ADR.KEY_NAME, position);
        // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void.
        EXPECT_EQ(rt::errorCode(), 0);
        std::vector<std::string> names;
        // A read past the last record adds its error as a text, such as "error 33", so the list
        // has count entries even at the end of the file.
        for (int i = 0; i < count; ++i)
            names.push_back(read(forward));
        return names;
    }

    // Another workstation's write to the first record with the name.
    void otherChanges(const std::string& name, const std::string& newName, const std::string& ort)
    {
        positionOf(OTHER, name);
        OTHER->NAME = newName;
        // The city is overwritten too, so a caller that wants to keep it must pass it again.
        OTHER->ORT = ort;
        rt::rewriteRecord(OTHER);
        ASSERT_EQ(rt::errorCode(), 0);
    }

    void otherDeletes(const std::string& name, const std::string& ort = "")
    {
        positionOf(OTHER, name);
        // The search stops at the first record with the name, and the city picks among those that
        // share it: for "Berta" and "2" the loop steps over Berta 1. A record with that city must
        // exist from there on, because only a match ends the loop.
        while (OTHER->ORT.clip() != ort)
            rt::readNext(OTHER);
        rt::deleteRecord(OTHER);
        ASSERT_EQ(rt::errorCode(), 0);
    }
};

TEST_F(Positions, AreShortTextsOfIdAndStoredName)
{
    const std::string position = positionOf(ADR, "Cäsar");
    EXPECT_EQ(position, "4:Cäsar");
    EXPECT_EQ(rt::errorCode(), 0);
    // The buffer is edited but not written back, so the file still holds Cäsar, and the position
    // has to come from there.
    ADR->NAME = "Somebody else";
    EXPECT_EQ(rt::position(ADR.KEY_NAME), position) << "the stored name, not the edited buffer";
}

TEST_F(Positions, RoundTripAnyName)
{
    // The names are chosen to clash with the format. The id ends at the first colon, so "12:34" is
    // written as "123456789012345:12:34" and still gives back the whole name. The id itself needs
    // more than 32 bits.
    for (const char* name : {"", "Müller: Meier", "12:34", "  leading", "a|b\\c\"d", "名前", "9"}) {
        const auto parsed = rt::files::parsePosition(rt::files::formatPosition({123456789012345, name}));
        ASSERT_TRUE(parsed.has_value()) << name;
        EXPECT_EQ(parsed->id, 123456789012345);
        EXPECT_EQ(parsed->keyValue, name);
    }
    // Kept in a blank-padded text, a position still reads the same.
    const auto padded = rt::files::parsePosition(rt::Text<255>("7:Meier").padded());
    ASSERT_TRUE(padded.has_value());
    EXPECT_EQ(padded->id, 7);
    // The blanks that fill the text up to 255 characters must not become part of the name.
    EXPECT_EQ(padded->keyValue, "Meier");
}

// The parameter comes in through WithParamInterface because Positions already is a test class;
// TestWithParam would bring in a second test base.
class MalformedPosition : public Positions, public ::testing::WithParamInterface<const char*> {};

TEST_P(MalformedPosition, IsAnErrorForResetAndReread)
{
    // The parser must refuse the text itself. That makes the errors below a matter of its form and
    // not of a record that happens to be missing.
    ASSERT_FALSE(rt::files::parsePosition(GetParam()).has_value());
    rt::resetToPosition(ADR.KEY_NAME, GetParam());
    EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_FOUND);
    EXPECT_NE(read(true), "Adam") << "a failed reset does not read from elsewhere";

    // Adam is made current on purpose. If the failed re-read left him current, the delete below
    // would succeed and remove him.
    positionOf(ADR, "Adam");
    rt::rereadByPosition(ADR.KEY_NAME, GetParam());
    EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_FOUND);
    rt::deleteRecord(ADR);
    EXPECT_NE(rt::errorCode(), 0) << "no record is current after a failed re-read";
}

// The id must be a plain positive number right before the colon: a zero, a sign, a leading zero or
// a blank beside it is refused. So is the largest signed 64-bit number, and the longer one after
// it does not fit in 64 bits at all.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedPosition,
                         ::testing::Values("", "   ", "Adam", ":Adam", "0:Adam", "-1:Adam", "+1:Adam", "01:Adam",
                                           "12", "12x:Adam", " 1:Adam", "1 :Adam", "9223372036854775807:Adam",
                                           "99999999999999999999999:Adam"));

TEST_F(Positions, ResetMakesTheNextReadInEitherDirectionReturnTheRecordItself)
{
    // positionOf stops at the first Berta, so one more read is needed to reach the second and take
    // its position.
    const std::string berta2 = [&] {
        positionOf(ADR, "Berta");
        rt::readNext(ADR);
        return rt::position(ADR.KEY_NAME);
    }();
    EXPECT_EQ(fromPosition(berta2, true), (std::vector<std::string>{"Berta2", "Cäsar"}));
    EXPECT_EQ(fromPosition(berta2, false), (std::vector<std::string>{"Berta2", "Berta1"}));
    // After a reset, the browse reads once to step over the row it shows.
    rt::resetToPosition(ADR.KEY_NAME, berta2);
    // This read gives Berta2 itself and is thrown away; only the second read moves on to Berta1.
    read(false);
    EXPECT_EQ(read(false), "Berta1");
}

TEST_F(Positions, StayInKeyOrderWhileAnotherWorkstationAddsAroundThem)
{
    const std::string berta1 = positionOf(ADR, "Berta");
    add(OTHER, "Bernd");      // just before
    add(OTHER, "Berta", "3"); // same name, after both
    add(OTHER, "Bert");       // before
    // Berta3 was added seventh, so its id is above those of the other two, and ties go by id.
    EXPECT_EQ(fromPosition(berta1, true, 3), (std::vector<std::string>{"Berta1", "Berta2", "Berta3"}));
    EXPECT_EQ(fromPosition(berta1, false, 3), (std::vector<std::string>{"Berta1", "Bert", "Bernd"}));
}

TEST_F(Positions, SeeAnotherWorkstationsChangesAroundThem)
{
    const std::string caesar = positionOf(ADR, "Cäsar");
    // To the key these are "casar" and "caspar": they part at the fourth letter, a before p, which
    // puts Caspar directly behind Cäsar and ahead of Cora.
    otherChanges("Emil", "Caspar", "");  // moves in right after Cäsar
    otherChanges("Adam", "Cora", "");    // moves from before to after
    otherChanges("Cäsar", "Cäsar", "Rom"); // the record itself, its name kept
    EXPECT_EQ(fromPosition(caesar, true, 3), (std::vector<std::string>{"CäsarRom", "Caspar", "Cora"}));
    // Adam has moved away, but Berta2 is still the nearest record before Cäsar.
    EXPECT_EQ(fromPosition(caesar, false, 2), (std::vector<std::string>{"CäsarRom", "Berta2"}));
}

TEST_F(Positions, OfARecordRenamedElsewhereResetToItsOldPlaceInTheKey)
{
    const std::string berta2 = [&] {
        positionOf(ADR, "Berta");
        rt::readNext(ADR);
        return rt::position(ADR.KEY_NAME);
    }();
    positionOf(OTHER, "Berta");
    rt::readNext(OTHER);
    OTHER->NAME = "Zacharias";
    rt::rewriteRecord(OTHER);
    ASSERT_EQ(rt::errorCode(), 0);
    // The position holds id 3 and the name Berta. No entry stands at that place any more, so the
    // reads start with its neighbours, and the record is not followed to Zacharias.
    EXPECT_EQ(fromPosition(berta2, true), (std::vector<std::string>{"Cäsar", "Emil"}));
    EXPECT_EQ(fromPosition(berta2, false), (std::vector<std::string>{"Berta1", "Adam"}));
}

TEST_F(Positions, OfADeletedRecordResetToItsNeighbours)
{
    // Both positions must be taken before the deletes, while their records can still be found.
    const std::string caesar = positionOf(ADR, "Cäsar");
    const std::string berta1 = positionOf(ADR, "Berta");
    otherDeletes("Cäsar");
    otherDeletes("Berta", "1");
    EXPECT_EQ(fromPosition(caesar, true), (std::vector<std::string>{"Emil", "error 33"}));
    EXPECT_EQ(fromPosition(caesar, false), (std::vector<std::string>{"Berta2", "Adam"}));
    // Among records of one name, the neighbours are in id order.
    EXPECT_EQ(fromPosition(berta1, true), (std::vector<std::string>{"Berta2", "Emil"}));
    EXPECT_EQ(fromPosition(berta1, false), (std::vector<std::string>{"Adam", "error 33"}));
}

TEST_F(Positions, RereadFindsTheStoredRecordAfterTheBuffersNameWasEdited)
{
    const std::string berta2 = [&] {
        positionOf(ADR, "Berta");
        rt::readNext(ADR);
        return rt::position(ADR.KEY_NAME);
    }();
    positionOf(ADR, "Emil"); // another record current
    ADR->NAME = "Edited";
    ADR->ORT = "Edited";
    // The id in the position decides which record is read, and its stored fields replace the edits
    // in the buffer.
    rt::rereadByPosition(ADR.KEY_NAME, berta2);
    ASSERT_EQ(rt::errorCode(), 0);
    EXPECT_EQ(ADR->NAME.clip() + ADR->ORT.clip(), "Berta2");
    // It is current now: a rewrite goes to it.
    ADR->NAME = "Berta";
    ADR->ORT = "zwei";
    rt::rewriteRecord(ADR);
    ASSERT_EQ(rt::errorCode(), 0);
    // Had the rewrite gone to Emil, who was current before, the list would show three Bertas and
    // no Emil.
    EXPECT_EQ(allNames(ADR), (std::vector<std::string>{"Adam", "Berta", "Berta", "Cäsar", "Emil"}));
    rt::rereadByPosition(ADR.KEY_NAME, berta2);
    EXPECT_EQ(ADR->ORT.clip(), "zwei");
}

TEST_F(Positions, RereadFollowsARecordRenamedElsewhereAndFailsForOneDeleted)
{
    const std::string adam = positionOf(ADR, "Adam");
    const std::string emil = positionOf(ADR, "Emil");
    // Adam's position still says "1:Adam". A re-read goes by the id and finds Zora, whereas a
    // reset would go to the old place of the name.
    otherChanges("Adam", "Zora", "");
    otherDeletes("Emil");
    rt::rereadByPosition(ADR.KEY_NAME, adam);
    EXPECT_EQ(rt::errorCode(), 0);
    EXPECT_EQ(ADR->NAME.clip(), "Zora");
    rt::rereadByPosition(ADR.KEY_NAME, emil);
    EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_FOUND);
    // The last successful re-read was Zora's. The failed one after it must leave no record
    // current, or this delete would remove Zora.
    rt::deleteRecord(ADR);
    EXPECT_NE(rt::errorCode(), 0);
    // Five records less Emil, whom the other workstation deleted.
    EXPECT_EQ(allNames(ADR).size(), 4u);
}

TEST_F(Positions, ARecordsNumberFindsItAgainAsItsPositionDoes)
{
    positionOf(ADR, "Berta");
    rt::readNext(ADR);
    const std::string berta2 = rt::position(ADR.KEY_NAME);
    const std::int64_t number = rt::recordNumber(ADR.KEY_NAME);
    positionOf(ADR, "Adam");
    const std::int64_t adam = rt::recordNumber(ADR.KEY_NAME);
    // A record's number is above 0, which leaves 0 free to mean that no record is current, as the
    // end of this test checks.
    EXPECT_GT(number, 0);
    EXPECT_NE(number, adam);
    otherChanges("Adam", "Zora", "");

    rt::rereadByNumber(ADR.KEY_NAME, number);
    ASSERT_EQ(rt::errorCode(), 0);
    EXPECT_EQ(ADR->NAME.clip() + ADR->ORT.clip(), "Berta2");
    // A re-read by number also sets the place in the key, so the position is the same text as
    // before and the next read goes on to Cäsar.
    EXPECT_EQ(rt::position(ADR.KEY_NAME), berta2);
    EXPECT_EQ(read(true), "Cäsar") << "the reads go on from it";
    rt::rereadByNumber(ADR.KEY_NAME, adam);
    ASSERT_EQ(rt::errorCode(), 0);
    EXPECT_EQ(ADR->NAME.clip(), "Zora") << "renamed elsewhere";

    otherDeletes("Berta", "2");
    rt::rereadByNumber(ADR.KEY_NAME, number);
    EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_FOUND);
    EXPECT_EQ(rt::recordNumber(ADR.KEY_NAME), 0) << "no record is current";
}

} // namespace
} // namespace files_test
