// The search over a real address file: it reads the file once and finds
// the groups that the same addresses in memory give, each member with a
// position that finds it again; and the addresses it reads again at the
// end are taken as they are then, others' changes and deletions included.

#include "data/adr.h"
#include "duplicates/file_search.h"
#include "exchange/export.h"
#include "runtime/files/keyed_file.h"
#include "tests/data/address_folder.h"
#include "tests/data/other_workstation.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using data::ADR;
using data_testing::address;
using duplicates::Address;
using duplicates::Group;

// The members' addresses of each group, in their order.
std::vector<std::vector<Address>> addressesOf(const std::vector<Group>& groups)
{
    std::vector<std::vector<Address>> all;
    for (const Group& group : groups) {
        all.emplace_back();
        for (const auto& member : group.members)
            all.back().push_back(member.address);
    }
    return all;
}

// The marks are compared apart from the addresses, so a search that groups correctly but marks the
// wrong fields fails on a check of its own.
std::vector<std::array<bool, duplicates::FIELD_COUNT>> differencesOf(const std::vector<Group>& groups)
{
    std::vector<std::array<bool, duplicates::FIELD_COUNT>> all;
    for (const Group& group : groups)
        all.push_back(group.differs);
    return all;
}

class FileSearch : public data_testing::AddressFolder {
protected:
    void TearDown() override
    {
        // The file is closed before the base class's teardown runs, also when the test stopped
        // early at a failed assertion.
        rt::closeFile(ADR);
        AddressFolder::TearDown();
    }

    // Returns void because ASSERT_EQ can only stand in a function that does.
    static void openFile()
    {
        rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
        ASSERT_EQ(rt::errorCode(), 0) << rt::errorText();
    }
};

TEST_F(FileSearch, ReadsTheFileOnceAndFindsWhatTheAddressesInMemoryGive)
{
    // Groups among addresses of their own and addresses without a name
    // (which have no key), added out of name order.
    std::vector<data::AdrRecord> records;
    // Adds 324 records: 300 plain ones, a Mueller at i = 7, 57 and so on up to 257, a partner for
    // each 23 turns later, and three spellings of one street at i = 11, 101, 191 and 281. The
    // number in each name keeps one group from meeting another.
    for (int i = 0; i < 300; ++i) {
        const std::string n = std::to_string(i);
        records.push_back(address(i % 3 == 0 ? "" : "Person " + n, "", "Weg " + n, "12345", "Ort"));
        if (i % 50 == 7)
            records.push_back(address("Mueller " + n + ", Hans", "", "Hauptstr. " + n, "80331", "München"));
        // i - 23 leads back to the earlier entry: at i = 30 this writes "Hans Müller 7" in
        // "Hauptstraße 7", the partner of "Mueller 7, Hans".
        if (i % 50 == 30)
            records.push_back(address("Hans Müller " + std::to_string(i - 23), "2. Stock",
                                      "Hauptstraße " + std::to_string(i - 23), "80331", "München"));
        if (i % 90 == 11)
            for (const char* street : {"Lindenallee 9", "Lindnallee 9", "Lindnalle 9"})
                records.push_back(address("Eva Roth " + n, "", street, "01067", "Dresden"));
    }
    data_testing::makeAddressFile(records);
    openFile();

    std::vector<Address> inMemory;
    ASSERT_TRUE(exchange::readAllAddresses(inMemory));
    duplicates::Finder finder;
    // The finder wants every address counted, then countingDone, then the same addresses offered.
    // The offers carry no position, so the expected groups serve to compare addresses and
    // differences only.
    for (const Address& a : inMemory)
        finder.count(a);
    finder.countingDone();
    for (const Address& a : inMemory)
        finder.offer(a, std::string());
    const std::vector<Group> expected = finder.groups();
    // Six pairs of Muellers and four trios of Roths; the records without a name add no group.
    // Checked first, so that the comparison below cannot pass with two empty lists.
    ASSERT_EQ(expected.size(), 6u + 4u);

    duplicates::FileSearch search;
    // step returns false once nothing is left to do. The 324 records are no multiple of 7 (46 * 7
    // = 322).
    while (search.step(7)) {
    }
    ASSERT_FALSE(search.failed()) << rt::errorText();
    EXPECT_EQ(search.done(), static_cast<long>(records.size())) << "every address read once";
    EXPECT_EQ(search.total(), search.done());
    EXPECT_EQ(search.searched(), search.done());
    const std::vector<Group> groups = search.groups();
    EXPECT_EQ(addressesOf(groups), addressesOf(expected));
    EXPECT_EQ(differencesOf(groups), differencesOf(expected));
    for (const Group& group : groups) {
        for (const auto& member : group.members) {
            // A position is tested by using it: the read must succeed and bring back the name and
            // street that the search reported for this member.
            rt::rereadByPosition(ADR.KEY_NAME, member.position);
            ASSERT_EQ(rt::errorCode(), 0) << member.position;
            EXPECT_EQ(ADR->NAME.clip() + ADR->STRASSE.clip(), member.address.name + member.address.strasse);
        }
    }
}

TEST_F(FileSearch, TakesTheAddressesItReadsAgainAsAnotherWorkstationLeftThem)
{
    data_testing::makeAddressFile({
        address("Müller, Hans", "", "Hauptstr. 5", "80331", "München"),
        address("Gerd Groß", "", "Weißdornweg 3", "10115", "Berlin"),
        address("Eva Roth", "", "Lindenallee 9", "01067", "Dresden"),
        address("Hans Mueller", "", "Hauptstraße 5", "80331", "München"),
        address("Gerd Gross", "", "Weissdornweg 3", "10115", "Berlin"),
        address("Roth, Eva", "", "Lindenallee 9", "01067", "Dresden"),
        address("Eva Roth", "", "Lindnallee 9", "01067", "Dresden"),
    });
    openFile();
    duplicates::FileSearch search;
    // The assertion also covers the step that brings done() to 7: it must still return true, since
    // addresses that share a key have yet to be read again.
    while (search.done() < 7)
        ASSERT_TRUE(search.step(1));
    // Every address is read; those to read again are not yet.
    const auto other = data_testing::otherConnection();
    // Leaves "Gerd Gross" without a partner, so that group must vanish. Each name changed here
    // occurs once in the file, which makes clear which record is meant.
    other->remove("Gerd Groß");
    // The new street parts this entry from "Müller, Hans", though name, postal code and house
    // number still agree.
    other->change("Hans Mueller", "STRASSE", "Bahnhofstraße 5");
    // The addition has no say in the matching, so this entry stays in its group and must show the
    // new text.
    other->change("Roth, Eva", "ZUSATZ", "c/o Weber");
    while (search.step(1)) {
    }
    ASSERT_FALSE(search.failed()) << rt::errorText();
    // The deleted address still counts as searched.
    EXPECT_EQ(search.searched(), 7);
    const std::vector<Group> groups = search.groups();
    // One group of three is left. "Roth, Eva" was added before the "Lindnallee" entry but comes
    // after it here, so the members are not in the order of their adding.
    EXPECT_EQ(addressesOf(groups), (std::vector<std::vector<Address>>{{
                                       {"Eva Roth", "", "Lindenallee 9", "01067", "Dresden"},
                                       {"Eva Roth", "", "Lindnallee 9", "01067", "Dresden"},
                                       {"Roth, Eva", "c/o Weber", "Lindenallee 9", "01067", "Dresden"},
                                   }}));
}

} // namespace
