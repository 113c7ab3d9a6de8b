// Damaged keys are found when the file is opened, and a rebuild of the
// keys repairs them.

#include "file_fixture.h"
#include "runtime/files/file_checks.h"
#include "runtime/files/file_layout.h"

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

namespace files_test {
namespace {

// Changes the name index behind SQLite's back, through an imposter table
// laid over the index's b-tree; it orders the entries it writes by the
// collation given.
void throughImposter(const std::string& path, const std::string& sql,
                     const std::string& collation = rt::files::KEY_COLLATION)
{
    RawDb raw(path);
    const auto root = raw.column("SELECT rootpage FROM sqlite_schema WHERE name = 'KEY_NAME'");
    ASSERT_EQ(root.size(), 1u);
    raw.exec("PRAGMA writable_schema = ON");
    sqlite3_test_control(SQLITE_TESTCTRL_IMPOSTER, raw.get(), "main", 1, std::stoi(root[0]));
    ASSERT_EQ(raw.exec("CREATE TABLE imposter (NAME TEXT COLLATE " + collation +
                       ", id INTEGER, PRIMARY KEY (NAME, id)) WITHOUT ROWID"),
              SQLITE_OK)
        << sqlite3_errmsg(raw.get());
    sqlite3_test_control(SQLITE_TESTCTRL_IMPOSTER, raw.get(), "main", 0, 0);
    ASSERT_EQ(raw.exec(sql), SQLITE_OK) << sqlite3_errmsg(raw.get());
    ASSERT_EQ(sqlite3_changes(raw.get()), 1);
}

void withRaw(const std::string& path, const std::string& sql)
{
    RawDb raw(path);
    ASSERT_EQ(raw.exec(sql), SQLITE_OK) << sqlite3_errmsg(raw.get());
}

struct Damage {
    const char* what;
    std::function<void(const std::string& path)> make;
};

void PrintTo(const Damage& d, std::ostream* out)
{
    *out << d.what;
}

// A closed file of five records, added out of key order: Adam has id 3.
class FiveRecords : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        createAndOpen(ADR);
        for (const char* name : {"Dora", "Berta", "Adam", "Cäsar", "Emil"})
            add(ADR, name);
        rt::closeFile(ADR);
    }

    const std::vector<std::string> all{"Adam", "Berta", "Cäsar", "Dora", "Emil"};
};

class DamagedKeys : public FiveRecords, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedKeys, AreFoundAtOpenAndRepairedByARebuild)
{
    GetParam().make(rt::fileName(ADR));
    rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    EXPECT_EQ(rt::errorCode(), rt::error::INVALID_KEY_FILE);
    rt::readNext(ADR);
    EXPECT_EQ(rt::errorCode(), rt::error::FILE_NOT_OPEN) << "a file with damaged keys is not opened";

    rt::buildKeys(ADR);
    ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    open(ADR);
    EXPECT_EQ(allNames(ADR), all);
    EXPECT_EQ(allNames(ADR, false), std::vector<std::string>(all.rbegin(), all.rend()));
    rt::closeFile(ADR);
    RawDb raw(rt::fileName(ADR));
    EXPECT_EQ(raw.column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedKeys,
    ::testing::Values(Damage{"an entry missing",
                             [](const std::string& path) {
                                 throughImposter(path, "DELETE FROM imposter WHERE id = 3");
                             }},
                      Damage{"an entry too many",
                             [](const std::string& path) {
                                 throughImposter(path, "INSERT INTO imposter VALUES ('Ghost', 99)");
                             }},
                      Damage{"the index gone",
                             [](const std::string& path) { withRaw(path, "DROP INDEX KEY_NAME"); }},
                      Damage{"the index made on another field", [](const std::string& path) {
                                 withRaw(path, "DROP INDEX KEY_NAME; CREATE INDEX KEY_NAME ON ADRESSEN (ORT)");
                             }}));

// Damage that keeps the number of entries passes the ordinary open, which
// counts them; the first read that meets it fails with SQLite's
// "malformed". The next open of the file, by this workstation or another,
// checks every entry and finds it.
struct HiddenDamage {
    const char* what;
    const char* onTheKey; // through the imposter over the key's index
    const char* nameRead; // what the key gives for the record whose entry is damaged
};

void PrintTo(const HiddenDamage& d, std::ostream* out)
{
    *out << d.what;
}

class HiddenDamages : public FiveRecords, public ::testing::WithParamInterface<HiddenDamage> {
protected:
    // Damages the key, opens the file as usual and meets the damage.
    void damageAndMeet()
    {
        throughImposter(rt::fileName(ADR), GetParam().onTheKey);
        open(ADR);
        ADR->NAME = GetParam().nameRead;
        rt::setToKey(ADR.KEY_NAME);
        rt::readNext(ADR);
        EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);
        EXPECT_EQ(std::stoi(rt::driverErrorCode()) & 0xFF, SQLITE_CORRUPT) << rt::driverErrorText();
        rt::closeFile(ADR);
    }

    // The workstation program's open of the file: its exit code and what it said.
    std::pair<int, std::string> otherWorkstationLists()
    {
        QProcess process;
        process.start(QString::fromStdString(workstationProgram().string()),
                      {QString::fromStdString(folder().string()), "list"});
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitCode(), process.readAllStandardError().toStdString()};
    }
};

TEST_P(HiddenDamages, AreFoundAtTheNextOpenAfterAReadOrWriteMetThemAndRepairedByARebuild)
{
    damageAndMeet();
    rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    EXPECT_EQ(rt::errorCode(), rt::error::INVALID_KEY_FILE);
    const auto [exitCode, said] = otherWorkstationLists();
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(said.find("(46)"), std::string::npos) << "another workstation's open finds them too: " << said;

    rt::buildKeys(ADR);
    ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    open(ADR);
    EXPECT_EQ(allNames(ADR), all);
    rt::closeFile(ADR);
    EXPECT_EQ(folderContents(), std::vector<std::string>{"ADRESSEN.db"}) << "nothing is left of the mark";
    RawDb raw(rt::fileName(ADR));
    EXPECT_EQ(raw.column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// Repaired meanwhile by other means: the thorough check passes, and the
// open after it is an ordinary one again.
TEST_P(HiddenDamages, ThatAreGoneByTheNextOpenLeaveAFileThatOpens)
{
    damageAndMeet();
    withRaw(rt::fileName(ADR), "REINDEX");
    open(ADR);
    EXPECT_EQ(allNames(ADR), all);
    rt::closeFile(ADR);
    EXPECT_EQ(folderContents(), std::vector<std::string>{"ADRESSEN.db"});
    open(ADR);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenDamages,
    ::testing::Values(HiddenDamage{"an entry that points at a missing record",
                                   "UPDATE imposter SET id = 99 WHERE id = 3", "Adam"},
                      HiddenDamage{"an entry with a wrong name", "UPDATE imposter SET NAME = 'Ghost' WHERE id = 3",
                                   "Ghost"}));

// What the two checks of the keys make of a file: the counted one, made at
// every open, and the thorough one, made once a read or write met damage.
struct KeyState {
    const char* what;
    std::vector<std::string> names; // added in this order, ids from 1
    const char* onTheKey;           // through the imposter, or nothing
    const char* imposterOrder;
    int counted;
    int thorough;
};

void PrintTo(const KeyState& k, std::ostream* out)
{
    *out << k.what;
}

class KeyChecks : public FileTest, public ::testing::WithParamInterface<KeyState> {};

TEST_P(KeyChecks, FindWhatTheyLookFor)
{
    createAndOpen(ADR);
    for (const std::string& name : GetParam().names)
        add(ADR, name);
    rt::closeFile(ADR);
    if (*GetParam().onTheKey)
        throughImposter(rt::fileName(ADR), GetParam().onTheKey, GetParam().imposterOrder);

    RawDb raw(rt::fileName(ADR), SQLITE_OPEN_READONLY);
    ASSERT_EQ(raw.exec("BEGIN"), SQLITE_OK);
    EXPECT_EQ(rt::files::checkKeys(raw.get(), ADR), GetParam().counted);
    EXPECT_EQ(rt::files::checkKeysThoroughly(raw.get(), ADR), GetParam().thorough);
    raw.exec("ROLLBACK");
}

const std::vector<std::string> FIVE{"Dora", "Berta", "Adam", "Cäsar", "Emil"};

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyChecks,
    ::testing::Values(
        KeyState{"sound keys", FIVE, "", rt::files::KEY_COLLATION, 0, 0},
        KeyState{"an entry missing", FIVE, "DELETE FROM imposter WHERE id = 3", rt::files::KEY_COLLATION,
                 rt::error::INVALID_KEY_FILE, rt::error::INVALID_KEY_FILE},
        KeyState{"an entry that points at a missing record", FIVE, "UPDATE imposter SET id = 99 WHERE id = 3",
                 rt::files::KEY_COLLATION, 0, rt::error::INVALID_KEY_FILE},
        KeyState{"an entry with a wrong name", FIVE, "UPDATE imposter SET NAME = 'Adams' WHERE id = 3",
                 rt::files::KEY_COLLATION, 0, rt::error::INVALID_KEY_FILE},
        KeyState{"two entries with their ids swapped", FIVE,
                 "UPDATE imposter SET id = 0 WHERE id = 1; UPDATE imposter SET id = 1 WHERE id = 2; "
                 "UPDATE imposter SET id = 2 WHERE id = 0",
                 rt::files::KEY_COLLATION, 0, rt::error::INVALID_KEY_FILE},
        // In byte order "bernd" comes after "Carl", in key order before it.
        KeyState{"an entry out of key order", {"Adam", "bernd", "Carl"},
                 "DELETE FROM imposter WHERE id = 2; INSERT INTO imposter VALUES ('bernd', 2)", "BINARY", 0,
                 rt::error::INVALID_KEY_FILE}));

// A file made when the key order had another name, and another order
// (bytes here), which this program does not know.
class EarlierKeyOrder : public FileTest {
protected:
    static constexpr const char* EARLIER = "KEYTEXT0";

    static int byteOrder(void*, int aLength, const void* a, int bLength, const void* b)
    {
        const int common = std::memcmp(a, b, static_cast<size_t>(std::min(aLength, bLength)));
        return common != 0 ? common : aLength - bLength;
    }

    void makeFile(const std::vector<std::string>& names)
    {
        RawDb raw(rt::fileName(ADR));
        sqlite3_create_collation_v2(raw.get(), EARLIER, SQLITE_UTF8, nullptr, byteOrder, nullptr);
        ASSERT_EQ(raw.exec("PRAGMA application_id = " + std::to_string(rt::files::APPLICATION_ID) +
                           "; PRAGMA user_version = " + std::to_string(rt::files::LAYOUT_VERSION) + "; " +
                           rt::files::createTableSql(ADR, ADR.name, EARLIER) + "; " +
                           rt::files::createIndexSql(ADR.KEY_NAME)),
                  SQLITE_OK)
            << sqlite3_errmsg(raw.get());
        for (const std::string& name : names) {
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(raw.get(), rt::files::recordSql(ADR).insert.c_str(), -1, &insert, nullptr);
            sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            for (int field = 2; field <= 5; ++field)
                sqlite3_bind_text(insert, field, "", -1, SQLITE_STATIC);
            EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(raw.get());
            sqlite3_finalize(insert);
        }
    }
};

TEST_F(EarlierKeyOrder, IsTakenAsDamagedKeysAndRebuiltInTodaysOrderWithItsRecords)
{
    makeFile({"adam", "Berta", "Äbel", "Cäsar"}); // in byte order: Berta, Cäsar, adam, Äbel
    rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    EXPECT_EQ(rt::errorCode(), rt::error::INVALID_KEY_FILE) << rt::errorText();

    rt::buildKeys(ADR);
    ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    open(ADR);
    const std::vector<std::string> inKeyOrder{"Äbel", "adam", "Berta", "Cäsar"};
    EXPECT_EQ(allNames(ADR), inKeyOrder);
    EXPECT_EQ(allNames(ADR, false), std::vector<std::string>(inKeyOrder.rbegin(), inKeyOrder.rend()));
    rt::closeFile(ADR);

    RawDb raw(rt::fileName(ADR));
    EXPECT_EQ(raw.column("SELECT sql FROM sqlite_schema WHERE type = 'table'"),
              std::vector<std::string>{rt::files::createTableSql(ADR)});
    EXPECT_EQ(raw.column("SELECT id || ' ' || NAME FROM ADRESSEN ORDER BY id"),
              (std::vector<std::string>{"1 adam", "2 Berta", "3 Äbel", "4 Cäsar"}))
        << "every record keeps its id";
    EXPECT_EQ(raw.column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(folderContents(), std::vector<std::string>{"ADRESSEN.db"});
}

// Only the key order's name may differ: a table otherwise unlike ours stays
// a file that is not ours.
TEST_F(EarlierKeyOrder, IsToldApartFromAnotherLayout)
{
    const std::string ours = rt::files::createTableSql(ADR, ADR.name, EARLIER);
    EXPECT_EQ(rt::files::earlierKeyCollation(ours, ADR), std::optional<std::string>(EARLIER));
    EXPECT_EQ(rt::files::earlierKeyCollation(rt::files::createTableSql(ADR), ADR), std::nullopt) << "today's";
    for (const std::string& other : std::vector<std::string>{
             ours.substr(0, ours.size() - 1) + ", EXTRA TEXT)", "CREATE TABLE \"ADRESSEN\" (id INTEGER PRIMARY KEY)",
             rt::files::createTableSql(ADR, "OTHER", EARLIER), rt::files::createTableSql(ADR, ADR.name, "KEYTEXT0 DESC")})
        EXPECT_EQ(rt::files::earlierKeyCollation(other, ADR), std::nullopt) << other;
}

TEST_F(DamagedKeys, CanBeRebuiltWhileTheFileIsOpen)
{
    open(ADR);
    rt::buildKeys(ADR);
    ASSERT_EQ(rt::errorCode(), 0);
    EXPECT_EQ(allNames(ADR), all);
}

TEST_F(DamagedKeys, RebuildingAMissingFileFindsNoFile)
{
    std::filesystem::remove(rt::fileName(ADR));
    rt::buildKeys(ADR);
    EXPECT_EQ(rt::errorCode(), rt::error::FILE_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(rt::fileName(ADR)));
}

} // namespace
} // namespace files_test
