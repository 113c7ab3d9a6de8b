// How many records a choice holds, on a file larger than a page: the same
// count on both engines, and on a server one statement for a choice of
// names, postal codes and filled fields, large pages of the chosen names
// for one that also asks for a city.

#include "tests/server/both_engines.h"

namespace server_test {
namespace {

using ChosenCount = BothEngines;

TEST_F(ChosenCount, IsTheSameOnBothAndOneStatementWhereTheServerCanTellTheChoice)
{
    constexpr int RECORDS = 9000;
    const std::vector<std::string> names = {"Müller", "Muller", "MÜLLER", "Meier", "Ärger", "Zander", "Name"};
    const std::vector<std::string> cities = {"Köln", "KÖLN", "Bonn", "Koln", "Berlin", ""};
    std::vector<std::vector<std::string>> records;
    for (int i = 0; i < RECORDS; ++i)
        records.push_back({names[i % names.size()] + " " + std::to_string(i % 40), "", "",
                           std::to_string(10000 + i * 37 % 9000), cities[i % cities.size()]});
    for (files_test::AddressFile* file : {&onDisk, &onServer}) {
        rt::beginTransaction(*file);
        rt::addRecords(*file, records);
        ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
        rt::commitTransaction(*file);
        ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    }

    struct Case {
        const char* what;
        rt::RecordChoice choice;
        long statements; // on the server, at the most
    };
    const auto choice = [](std::string from, std::string to, std::vector<rt::RecordChoice::TextRange> ranges,
                           std::vector<rt::RecordChoice::SameText> equal = {}) {
        rt::RecordChoice made;
        made.keyFrom = std::move(from);
        made.keyTo = std::move(to);
        made.ranges = std::move(ranges);
        made.equal = std::move(equal);
        return made;
    };
    const auto filled = [](rt::RecordChoice made, std::vector<std::string> fields) {
        made.filled = std::move(fields);
        return made;
    };
    const std::vector<Case> cases = {
        {"every record", {}, 1},
        {"postal codes", choice("", "", {{"ADR:PLZ", "10000", "12999"}}), 1},
        {"from a postal code on", choice("", "", {{"ADR:PLZ", "15000", ""}}), 1},
        {"two ranges of one field", choice("", "", {{"ADR:PLZ", "10000", "14999"}, {"ADR:PLZ", "12000", "18000"}}), 1},
        {"names from", choice("mu", "", {}), 1},
        {"names to, umlauts with their letters", choice("", "mü", {}), 1},
        {"names between", choice("Ärger 3", "Meier", {}), 1},
        {"names and postal codes", choice("M", "Mz", {{"ADR:PLZ", "11000", "16000"}}), 1},
        {"a city, as the key compares", choice("", "", {}, {{"ADR:ORT", "KOLN"}}), RECORDS / 4096 + 1},
        {"names and a city", choice("Z", "Z", {{"ADR:PLZ", "", "15000"}}, {{"ADR:ORT", "köln"}}), 1},
        {"filled cities", filled(choice("", "", {}), {"ADR:ORT"}), 1},
        {"names and postal codes of filled cities", filled(choice("M", "Mz", {{"ADR:PLZ", "11000", "16000"}}), {"ADR:ORT"}), 1},
        {"filled cities, as the key compares", filled(choice("", "", {}, {{"ADR:ORT", "KOLN"}}), {"ADR:ORT"}),
         RECORDS / 4096 + 1},
    };
    for (const Case& c : cases) {
        for (files_test::AddressFile* file : {&onDisk, &onServer}) {
            rt::chooseRecords(file->KEY_NAME, c.choice);
            ASSERT_EQ(rt::errorCode(), 0) << c.what;
        }
        const long expected = rt::chosenCount(onDisk.KEY_NAME);
        EXPECT_GT(expected, 0) << c.what;
        EXPECT_LT(expected, c.choice.holdsAll() ? RECORDS + 1 : RECORDS) << c.what;
        const long before = rt::files::server::roundTrips(onServer);
        EXPECT_EQ(rt::chosenCount(onServer.KEY_NAME), expected) << c.what;
        EXPECT_EQ(rt::errorCode(), 0) << c.what << ": " << rt::driverErrorText();
        EXPECT_LE(rt::files::server::roundTrips(onServer) - before, c.statements) << c.what;
    }
}

} // namespace
} // namespace server_test
