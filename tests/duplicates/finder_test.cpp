// Groups found among many addresses: only addresses that share a key are
// kept and compared, the groups come in the order of their first address,
// and the fields in which their addresses differ are marked.

#include "duplicates/finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using duplicates::Address;
using duplicates::Finder;
using duplicates::Group;

std::vector<Group> groupsAmong(const std::vector<Address>& addresses, Finder& finder)
{
    for (const Address& address : addresses)
        finder.count(address);
    finder.countingDone();
    for (size_t i = 0; i < addresses.size(); ++i)
        finder.offer(addresses[i], "at " + std::to_string(i));
    return finder.groups();
}

std::vector<std::string> positions(const Group& group)
{
    std::vector<std::string> found;
    for (const auto& member : group.members)
        found.push_back(member.position);
    return found;
}

// Addresses that share nothing: every name and street its own.
std::vector<Address> strangers(int count)
{
    std::vector<Address> addresses;
    for (int i = 0; i < count; ++i)
        addresses.push_back({"Person " + std::to_string(i), "", "Weg " + std::to_string(i), "12345", "Ort"});
    return addresses;
}

TEST(Finder, KeepsOnlyTheAddressesThatShareAKeyAndGroupsThemInTheirOrder)
{
    std::vector<Address> addresses = strangers(2000);
    addresses[700] = {"Müller, Hans", "", "Hauptstr. 5", "80331", "München"};
    addresses[1500] = {"Hans Mueller", "2. Stock", "Hauptstraße 5", "80331", "München"};
    addresses[100] = {"Gerd Groß", "", "Weißdornweg 3", "10115", "Berlin"};
    addresses[1999] = {"Gerd Gross", "", "Weissdornweg 3", "10115", "Berlin"};
    // Shares the key of the Müllers (name, postal code, number), not the street.
    addresses[900] = {"Hans Müller", "", "Bahnhofstraße 5", "80331", "München"};
    Finder finder;
    const std::vector<Group> groups = groupsAmong(addresses, finder);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(positions(groups[0]), (std::vector<std::string>{"at 100", "at 1999"}));
    EXPECT_EQ(positions(groups[1]), (std::vector<std::string>{"at 700", "at 1500"}));
    EXPECT_EQ(groups[1].members[1].address, addresses[1500]);
    // Names, additions and streets differ in their spelling; the postal code and city do not.
    EXPECT_EQ(groups[1].differs, (std::array<bool, 5>{true, true, true, false, false}));
    EXPECT_EQ(groups[0].differs, (std::array<bool, 5>{true, false, true, false, false}));
}

TEST(Finder, KeepsNoAddressWhereNoKeyRepeats)
{
    Finder finder;
    const std::vector<Address> addresses = strangers(5000);
    for (const Address& address : addresses)
        finder.count(address);
    finder.countingDone();
    for (const Address& address : addresses)
        finder.offer(address, {});
    EXPECT_EQ(finder.kept(), 0u);
    EXPECT_TRUE(finder.groups().empty());
}

TEST(Finder, JoinsAChainOfSmallDifferencesIntoOneGroup)
{
    // Two edits from the first to the second and from the second to the
    // third, four from the first to the third.
    const std::vector<Address> addresses = {
        {"Eva Roth", "", "Lindenallee 9", "01067", "Dresden"},
        {"Eva Roth", "", "Lindnallee 9", "01067", "Dresden"},
        {"Eva Roth", "", "Lindnalle 9", "01067", "Dresden"},
        {"Eva Roth", "", "Schlossallee 9", "01067", "Dresden"},
    };
    Finder finder;
    const std::vector<Group> groups = groupsAmong(addresses, finder);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(positions(groups[0]), (std::vector<std::string>{"at 0", "at 1", "at 2"}));
}

TEST(Finder, PutsManyEntriesOfOneAddressIntoOneGroup)
{
    std::vector<Address> addresses(300, Address{"Eva Roth", "", "Lindenallee 9", "01067", "Dresden"});
    addresses.push_back({"Eva Roth", "", "Lindenallee 11", "01067", "Dresden"});
    Finder finder;
    const std::vector<Group> groups = groupsAmong(addresses, finder);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].members.size(), 300u);
    EXPECT_EQ(groups[0].differs, (std::array<bool, 5>{}));
}

} // namespace
