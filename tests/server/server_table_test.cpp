// The address table on a server: made once also when two workstations make
// it at once, opened only when it is ours and its keys are sound, read in
// the program's key order a page per statement, written with the widths
// checked and no statement made from data.

#include "runtime/files/key_collation.h"
#include "tests/server/server_fixture.h"

#include <algorithm>
#include <random>
#include <thread>

namespace server_test {
namespace {

using rt::files::server::Row;
using rt::files::server::ServerTable;

// Every row of the table in key order, read `page` rows a statement.
std::vector<Row> readForward(ServerTable& table, int page)
{
    std::vector<Row> all;
    std::vector<Row> rows;
    std::string key;
    std::int64_t id = 0;
    while (table.readAfter(key, id, page, rows) && !rows.empty()) {
        key = rows.back().sortKey;
        id = rows.back().id;
        all.insert(all.end(), rows.begin(), rows.end());
    }
    EXPECT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    return all;
}

std::vector<Row> readBackward(ServerTable& table, int page)
{
    std::vector<Row> all;
    std::vector<Row> rows;
    bool more = table.readLast(page, rows);
    while (more && !rows.empty()) {
        all.insert(all.end(), rows.begin(), rows.end());
        more = table.readBefore(all.back().sortKey, all.back().id, page, rows);
    }
    EXPECT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    return all;
}

const std::vector<std::string> AWKWARD = {
    "Müller", "Muller", "MÜLLER", "Mueller", "Strauß", "Strauss", "Straub", "STRAUẞ", "Élan", "elan", "Zürich",
    "zz",     "a b",    "ab",     "Ab",      "😀",     "a😀",     "日本",   "Ω",      "O'Brien", "x; DROP TABLE adressen; --",
    "back\\slash", "\"quoted\"", "$1", "",    "Meier",  "Meier",  "Meier",  "\xFF",   "a\xC3",
};

TEST_F(ServerTest, ReadsInTheKeyOrderWithDuplicatesByIdBothWays)
{
    auto table = madeAndOpened();
    std::vector<std::string> names = AWKWARD;
    std::shuffle(names.begin(), names.end(), std::mt19937(7));
    struct Added {
        std::string name;
        std::int64_t id;
    };
    std::vector<Added> added;
    for (const std::string& name : names) {
        std::int64_t id = 0;
        ASSERT_TRUE(table->add(address(name), id)) << name << ": " << rt::driverErrorText();
        added.push_back({ServerTable::stored(name), id});
    }
    std::stable_sort(added.begin(), added.end(), [](const Added& a, const Added& b) {
        const int order = rt::files::compareKeyText(a.name, b.name);
        return order != 0 ? order < 0 : a.id < b.id;
    });
    std::vector<std::int64_t> expected;
    for (const Added& a : added)
        expected.push_back(a.id);

    for (const int page : {1, 3, 100}) {
        std::vector<std::int64_t> forward;
        for (const Row& row : readForward(*table, page))
            forward.push_back(row.id);
        EXPECT_EQ(forward, expected) << "pages of " << page;
        std::vector<std::int64_t> backward;
        for (const Row& row : readBackward(*table, page))
            backward.push_back(row.id);
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(backward, expected) << "pages of " << page;
    }
}

TEST_F(ServerTest, FieldsComeBackAsTheyWereWrittenWhateverTheyHold)
{
    auto table = madeAndOpened();
    const std::vector<std::string> fields = {"O'Brien; DROP TABLE adressen; --", "\\x00 $1 %s", "Straße \"7\"",
                                             "0815", "Köln  "};
    std::int64_t id = 0;
    ASSERT_TRUE(table->add(fields, id)) << rt::driverErrorText();
    Row row;
    ASSERT_TRUE(table->readById(id, false, row));
    EXPECT_EQ(row.fields, (std::vector<std::string>{fields[0], fields[1], fields[2], "0815", "Köln"}));

    // A zero character, which a server text cannot hold, becomes U+FFFD.
    ASSERT_TRUE(table->put(id, {std::string("Nu\0ll", 5), "", "", "", ""})) << rt::driverErrorText();
    ASSERT_TRUE(table->readById(id, false, row));
    EXPECT_EQ(row.fields[0], "Nu\xEF\xBF\xBDll");
    long records = 0;
    ASSERT_TRUE(table->count(records));
    EXPECT_EQ(records, 1);
}

TEST_F(ServerTest, TheTableChecksTheFieldWidths)
{
    auto table = madeAndOpened();
    std::int64_t id = 0;
    ASSERT_TRUE(table->add(address(std::string(40, 'x')), id)) << rt::driverErrorText();
    EXPECT_FALSE(table->add(address(std::string(41, 'x')), id));
    EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);
    EXPECT_EQ(rt::driverErrorCode(), "23514"); // a check constraint
    EXPECT_FALSE(table->put(id, {"x", "", "", "123456", ""}));
    EXPECT_EQ(rt::driverErrorCode(), "23514");
    // Widths count characters, not bytes.
    EXPECT_TRUE(table->put(id, {std::string(19, 'x') + "ÄÖÜäöüßẞ😀日本ÄÖÜäöüßẞ😀日", "", "", "", ""}))
        << rt::driverErrorText();
}

TEST_F(ServerTest, MissingRecordsAreNotFound)
{
    auto table = madeAndOpened();
    Row row;
    EXPECT_FALSE(table->readById(4711, false, row));
    EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_FOUND);
    EXPECT_FALSE(table->put(4711, address("Meier")));
    EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_FOUND);
    EXPECT_FALSE(table->remove(4711));
    EXPECT_EQ(rt::errorCode(), rt::error::RECORD_NOT_FOUND);
}

TEST_F(ServerTest, OpeningTellsMissingForeignAndDamagedTables)
{
    auto table = connected(server().userLocation());
    EXPECT_FALSE(table->open());
    EXPECT_EQ(rt::errorCode(), rt::error::FILE_NOT_FOUND);

    ASSERT_TRUE(server().runSql("CREATE TABLE adressen (id bigint, name text)"));
    EXPECT_FALSE(table->open());
    EXPECT_EQ(rt::errorCode(), rt::error::INVALID_FILE);
    ASSERT_TRUE(server().runSql("DROP TABLE adressen"));

    auto owner = connected(server().ownerLocation());
    ASSERT_TRUE(owner->create());
    EXPECT_FALSE(owner->create());
    EXPECT_EQ(rt::errorCode(), rt::error::ACCESS_DENIED);
    EXPECT_TRUE(table->open()) << rt::driverErrorText();
}

TEST_F(ServerTest, SortKeysOfAnotherOrderAreDamagedKeysAndARebuildMakesThemAgain)
{
    auto table = madeAndOpened();
    for (const char* name : {"Zander", "Ärger", "Abel", "Özdemir", "Ober"}) {
        std::int64_t id = 0;
        ASSERT_TRUE(table->add(address(name), id));
    }
    // As another program's order would have left them.
    ASSERT_TRUE(server().runSql("UPDATE adressen SET sortkey = convert_to(name, 'UTF8');"
                                "UPDATE adressen_order SET value = 'bytes of the name'"));
    auto other = connected(server().userLocation());
    EXPECT_FALSE(other->open());
    EXPECT_EQ(rt::errorCode(), rt::error::INVALID_KEY_FILE);
    ASSERT_TRUE(other->rebuildKeys()) << rt::driverErrorText();
    ASSERT_TRUE(other->open()) << rt::driverErrorText();
    EXPECT_EQ(namesOf(readForward(*other, 2)),
              (std::vector<std::string>{"Abel", "Ärger", "Ober", "Özdemir", "Zander"}));

    // A missing index is damage too; the table's owner may make it again,
    // the program's role may not.
    ASSERT_TRUE(server().runSql("DROP INDEX adressen_key"));
    EXPECT_FALSE(other->open());
    EXPECT_EQ(rt::errorCode(), rt::error::INVALID_KEY_FILE);
    EXPECT_FALSE(other->rebuildKeys());
    EXPECT_EQ(rt::driverErrorCode(), "42501");
    auto owner = connected(server().ownerLocation());
    ASSERT_TRUE(owner->rebuildKeys()) << rt::driverErrorText();
    EXPECT_TRUE(other->open()) << rt::driverErrorText();
}

TEST_F(ServerTest, TwoWorkstationsMakingTheTableAtOnceMakeItOnce)
{
    for (int round = 0; round < 5; ++round) {
        server().runSql("DROP TABLE IF EXISTS adressen; DROP TABLE IF EXISTS adressen_order");
        std::vector<int> codes(4, -1);
        std::vector<std::thread> workstations;
        for (int w = 0; w < 4; ++w)
            workstations.emplace_back([&, w] {
                ServerTable table(addressLayout());
                if (table.connect(server().ownerLocation())) {
                    table.create();
                    codes[static_cast<size_t>(w)] = rt::errorCode();
                }
            });
        for (std::thread& workstation : workstations)
            workstation.join();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), rt::error::NONE), 1);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), rt::error::ACCESS_DENIED), 3);
    }
}

TEST_F(ServerTest, APageIsOneStatement)
{
    auto table = madeAndOpened();
    for (int i = 0; i < 30; ++i) {
        std::int64_t id = 0;
        ASSERT_TRUE(table->add(address("Name " + std::to_string(i)), id));
    }
    std::vector<Row> rows;
    const long before = table->roundTrips();
    ASSERT_TRUE(table->readAfter("", 0, 25, rows));
    EXPECT_EQ(rows.size(), 25u);
    EXPECT_EQ(table->roundTrips() - before, 1);
}

} // namespace
} // namespace server_test
