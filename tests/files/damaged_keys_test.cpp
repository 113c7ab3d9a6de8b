// Damaged keys are found when the file is opened, and a rebuild of the
// keys repairs them.

#include "file_fixture.h"

#include <functional>

namespace files_test {
namespace {

// Changes the name index behind SQLite's back, through an imposter table
// laid over the index's b-tree.
void throughImposter(const std::string& path, const std::string& sql)
{
    RawDb raw(path);
    const auto root = raw.column("SELECT rootpage FROM sqlite_schema WHERE name = 'KEY_NAME'");
    ASSERT_EQ(root.size(), 1u);
    raw.exec("PRAGMA writable_schema = ON");
    sqlite3_test_control(SQLITE_TESTCTRL_IMPOSTER, raw.get(), "main", 1, std::stoi(root[0]));
    ASSERT_EQ(raw.exec(std::string("CREATE TABLE imposter (NAME TEXT COLLATE ") + rt::files::KEY_COLLATION +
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

class DamagedKeys : public FileTest, public ::testing::WithParamInterface<Damage> {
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
