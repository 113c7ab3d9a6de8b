// Adding, rewriting, deleting and forgetting the current record.

#include "file_fixture.h"

namespace files_test {
namespace {

// Changes records through ADR and checks which record is current afterwards, with OTHER as a
// second open of the same file that deletes or adds behind its back. Each test starts from Adam,
// Berta and Cäsar without cities, and cities() then shows the whole file as one text, so a write
// to the wrong record is seen too. That listing reads to the end and leaves an error set, so a
// call's own error code is checked before it.
class Records : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        createAndOpen(ADR);
        open(OTHER);
        for (const char* name : {"Adam", "Berta", "Cäsar"})
            add(ADR, name);
    }

    std::string cities()
    {
        std::string all;
        rt::setToStart(ADR.KEY_NAME);
        for (rt::readNext(ADR); rt::errorCode() == 0; rt::readNext(ADR))
            all += ADR->NAME.clip() + "=" + ADR->ORT.clip() + ";";
        return all;
    }
};

TEST_F(Records, AnAddedRecordKeepsEveryFieldAndBecomesCurrent)
{
    ADR->NAME = "Dörte";
    ADR->ZUSATZ = "c/o Müller";
    ADR->STRASSE = "Hauptstraße 1";
    ADR->PLZ = "01067";
    ADR->ORT = "Dresden";
    rt::addRecord(ADR);
    ASSERT_EQ(rt::errorCode(), 0);
    const std::string added = rt::position(ADR.KEY_NAME);
    EXPECT_EQ(rt::errorCode(), 0);

    // Empties the buffer, so the fields compared below can only come from the file.
    ADR->clear();
    rt::rereadByPosition(ADR.KEY_NAME, added);
    ASSERT_EQ(rt::errorCode(), 0);
    EXPECT_EQ(ADR->NAME.clip() + "|" + ADR->ZUSATZ.clip() + "|" + ADR->STRASSE.clip() + "|" + ADR->PLZ.clip() +
                  "|" + ADR->ORT.clip(),
              "Dörte|c/o Müller|Hauptstraße 1|01067|Dresden");

    // Current straight after the add, without a read.
    ADR->NAME = "Doris";
    // The buffer still holds Dörte's other fields, so Doris starts in Dresden too. Only if the
    // rewrite goes to the new record does Leipzig end up with Doris and Dresden stay with Dörte.
    rt::addRecord(ADR);
    ADR->ORT = "Leipzig";
    rt::rewriteRecord(ADR);
    ASSERT_EQ(rt::errorCode(), 0);
    EXPECT_EQ(cities(), "Adam=;Berta=;Cäsar=;Doris=Leipzig;Dörte=Dresden;");
}

TEST_F(Records, RewriteAndDeleteWorkOnTheCurrentRecord)
{
    positionOf(ADR, "Berta");
    ADR->ORT = "Bonn";
    rt::rewriteRecord(ADR);
    ASSERT_EQ(rt::errorCode(), 0);
    EXPECT_EQ(cities(), "Adam=;Berta=Bonn;Cäsar=;");

    positionOf(ADR, "Adam");
    rt::deleteRecord(ADR);
    ASSERT_EQ(rt::errorCode(), 0);
    EXPECT_EQ(cities(), "Berta=Bonn;Cäsar=;");
    EXPECT_EQ(rt::recordCount(ADR), 2);
}

TEST_F(Records, AfterADeleteOrAForgetNothingIsCurrent)
{
    // The first pass deletes Berta, the second only forgets her; the calls after it must fail
    // alike.
    for (bool forget : {false, true}) {
        positionOf(ADR, "Berta");
        forget ? rt::forgetCurrent(ADR) : rt::deleteRecord(ADR);
        ASSERT_EQ(rt::errorCode(), 0);
        ADR->ORT = "Bonn";
        rt::rewriteRecord(ADR);
        EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_AVAILABLE);
        rt::deleteRecord(ADR);
        EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_AVAILABLE);
        EXPECT_EQ(rt::position(ADR.KEY_NAME), "");
        EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_AVAILABLE);
        if (!forget) {
            EXPECT_EQ(cities(), "Adam=;Cäsar=;");
            // Puts Berta back for the second pass, which needs a record to forget.
            add(ADR, "Berta");
        }
    }
    // After the forget she is still in the file and without Bonn, so the refused rewrite and
    // delete did not touch her.
    EXPECT_EQ(cities(), "Adam=;Berta=;Cäsar=;");
}

TEST_F(Records, RewriteAndDeleteOfARecordDeletedElsewhereFail)
{
    for (bool rewrite : {true, false}) {
        // ADR takes its current record before OTHER deletes it. One is therefore still current
        // here, and the error is RECORD_NOT_FOUND, not RECORD_NOT_AVAILABLE.
        positionOf(ADR, "Berta");
        positionOf(OTHER, "Berta");
        rt::deleteRecord(OTHER);
        ASSERT_EQ(rt::errorCode(), 0);
        ADR->ORT = "Bonn";
        rewrite ? rt::rewriteRecord(ADR) : rt::deleteRecord(ADR);
        EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_FOUND);
        EXPECT_EQ(cities(), "Adam=;Cäsar=;");
        add(ADR, "Berta");
    }
}

TEST_F(Records, TheCountIncludesOtherWorkstationsRecords)
{
    EXPECT_EQ(rt::recordCount(ADR), 3);
    EXPECT_EQ(rt::errorCode(), 0);
    add(OTHER, "Dora");
    EXPECT_EQ(rt::recordCount(ADR), 4);
    rt::closeFile(ADR);
    // A closed file counts 0, as an empty one would; only the error code tells them apart.
    EXPECT_EQ(rt::recordCount(ADR), 0);
    EXPECT_EQ(rt::errorCode(), rt::error::FILE_NOT_OPEN);
}

} // namespace
} // namespace files_test
