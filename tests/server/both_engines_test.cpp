// The file services give the same records in the same order whichever
// engine serves the file: the same awkward names, added in the same order
// to a file on disk and to a server's table, read through the services.

#include "tests/server/both_engines.h"

#include <array>
#include <filesystem>
#include <random>

namespace server_test {
namespace {

using files_test::AddressFile;

// Names that sort alike, apart or in surprising places; several twice or
// three times, told apart by their city. No zero characters: a server's
// text cannot hold them.
const std::vector<std::string> NAMES = {
    "Müller", "Muller", "MÜLLER", "Mueller", "Strauß", "Strauss", "Straub", "STRAUẞ", "Élan", "elan",
    "Zürich", "zz", "a b", "ab", "Ab", "😀", "a😀", "日本", "Ω", "O'Brien", "x; DROP TABLE adressen; --",
    "back\\slash", "\"quoted\"", "$1", "", "Meier", "Meier", "Meier", "\xFF", "a\xC3", "\xC0\xAF", "Ölberg",
    "Œuvre", "Oe", "Æsop", "aesop", "  leading", "trailing   ", "1", "10", "9",
};

TEST_F(BothEngines, GiveTheSameRecordsInTheSameOrder)
{
    std::vector<std::string> names = NAMES;
    std::shuffle(names.begin(), names.end(), std::mt19937(11));
    for (size_t i = 0; i < names.size(); ++i)
        addToBoth(names[i], std::to_string(i));

    for (const bool forward : {true, false}) {
        rt::setToStart(onDisk.KEY_NAME);
        rt::setToStart(onServer.KEY_NAME);
        const auto expected = readOn(onDisk, forward);
        EXPECT_EQ(expected.size(), names.size() + 1);
        EXPECT_EQ(readOn(onServer, forward), expected) << (forward ? "forward" : "backward");
    }

    // From every name, both ways; and back from where each record stands.
    for (const std::string& name : NAMES) {
        for (const bool forward : {true, false}) {
            for (AddressFile* file : {&onDisk, &onServer}) {
                (*file)->NAME = name;
                rt::setToKey(file->KEY_NAME);
            }
            EXPECT_EQ(readOn(onServer, forward, 4), readOn(onDisk, forward, 4)) << name;
        }
    }
    rt::setToStart(onDisk.KEY_NAME);
    rt::setToStart(onServer.KEY_NAME);
    for (size_t i = 0; i < names.size(); ++i) {
        rt::readNext(onDisk);
        rt::readNext(onServer);
        const std::string diskPlace = rt::position(onDisk.KEY_NAME);
        const std::string serverPlace = rt::position(onServer.KEY_NAME);
        for (const bool forward : {true, false}) {
            rt::resetToPosition(onDisk.KEY_NAME, diskPlace);
            rt::resetToPosition(onServer.KEY_NAME, serverPlace);
            EXPECT_EQ(readOn(onServer, forward, 3), readOn(onDisk, forward, 3)) << i;
        }
        rt::resetToPosition(onDisk.KEY_NAME, diskPlace);
        rt::resetToPosition(onServer.KEY_NAME, serverPlace);
        rt::readNext(onDisk);
        rt::readNext(onServer);
    }
    EXPECT_EQ(rt::recordCount(onServer), rt::recordCount(onDisk));
}

TEST_F(BothEngines, AChoiceHoldsTheSameRecordsOnBoth)
{
    const std::vector<std::array<std::string, 3>> addresses = {
        {"Müller", "01067", "Köln"}, {"Muller", "01999", "KÖLN"}, {"Mueller", "02000", "Koln"},
        {"Meier", "0815", "Bonn"},   {"Maier", "01067", "köln "}, {"Zander", "99999", "Köln"},
        {"Ärger", "01500", "Cologne"}, {"Meier", "01100", "Köln"}, {"Mz", "01067", "Kóln"},
        {"Moll", "01200", ""},         {"", "01300", "Köln"},      {"Mahn", "01400", "  "},
    };
    for (const auto& address : addresses) {
        for (AddressFile* file : {&onDisk, &onServer}) {
            (*file)->clear();
            (*file)->NAME = address[0];
            (*file)->PLZ = address[1];
            (*file)->ORT = address[2];
            rt::addRecord(*file);
            ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
        }
    }
    std::vector<rt::RecordChoice> choices(7);
    choices[0].ranges = {{"ADR:PLZ", "01000", "01999"}};
    choices[1].equal = {{"ADR:ORT", "KOLN"}};
    choices[2].keyFrom = "ma";
    choices[2].keyTo = "mu";
    choices[3].keyTo = "M";
    choices[3].ranges = {{"ADR:PLZ", "", "01500"}};
    choices[3].equal = {{"ADR:ORT", "köln"}};
    choices[4].keyFrom = "Meier";
    choices[5].filled = {"ADR:NAME", "ADR:ORT"};
    choices[6].filled = {"ADR:ORT"};
    choices[6].ranges = {{"ADR:PLZ", "01000", "01999"}};
    choices[6].equal = {{"ADR:ORT", "koln"}};
    choices[6].keyTo = "M";
    for (size_t c = 0; c < choices.size(); ++c) {
        for (AddressFile* file : {&onDisk, &onServer}) {
            rt::chooseRecords(file->KEY_NAME, choices[c]);
            ASSERT_EQ(rt::errorCode(), 0);
        }
        for (const bool forward : {true, false}) {
            rt::setToStart(onDisk.KEY_NAME);
            rt::setToStart(onServer.KEY_NAME);
            const auto expected = readOn(onDisk, forward);
            EXPECT_GT(expected.size(), 1u) << c;
            EXPECT_EQ(readOn(onServer, forward), expected) << "choice " << c;
            // Back from the end the way it came.
            EXPECT_EQ(readOn(onServer, !forward, 2), readOn(onDisk, !forward, 2)) << "choice " << c;
        }
        EXPECT_EQ(rt::chosenCount(onServer.KEY_NAME), rt::chosenCount(onDisk.KEY_NAME)) << "choice " << c;
    }
}

TEST_F(BothEngines, AServersNameInMessagesIsWhereItIsWithoutAPassword)
{
    AddressFile file;
    rt::setDiskPath(file, "postgresql://adressen_user:Geheim42@db.example:5433/adressen?sslmode=verify-full");
    EXPECT_EQ(rt::fileName(file), "postgresql://db.example:5433/adressen");
    rt::setDiskPath(file, "service=adressen password=Geheim42");
    EXPECT_EQ(rt::fileName(file), "service=adressen");
    EXPECT_EQ(rt::fileName(onDisk), folder_ + "/ADRESSEN.db");
}

TEST_F(BothEngines, AStraightRunReadsManyRecordsAStatement)
{
    for (int i = 0; i < 300; ++i) {
        onServer->clear();
        onServer->NAME = "Name " + std::to_string(1000 + i);
        rt::addRecord(onServer);
        ASSERT_EQ(rt::errorCode(), 0);
    }
    const long before = rt::files::server::roundTrips(onServer);
    rt::setToStart(onServer.KEY_NAME);
    EXPECT_EQ(readOn(onServer, true).size(), 301u);
    EXPECT_LE(rt::files::server::roundTrips(onServer) - before, 30);
}

} // namespace
} // namespace server_test
