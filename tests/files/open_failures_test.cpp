// Opening refuses what is not one of our files without writing to it,
// reports a file it cannot read as the driver's failure, and finds damaged
// keys, which a rebuild repairs.

#include "file_fixture.h"
#include "runtime/files/file_layout.h"
#include "unprivileged_user.h"

#include <functional>

namespace files_test {
namespace {

// Builds real address files through the runtime, then damages, locks or protects them and checks
// what an open reports and what it leaves on disk. validFile gives a finished file as a string and
// leaves nothing under its name, so a test decides what to write back there, whole or cut. The
// parameterized cases make their bytes or permissions first, open through the runtime, then
// compare error codes, file bytes and folder contents. SQLite's own interface stands beside the
// runtime where a test needs a foreign database or a second connection.
class OpenFailures : public FileTest {
protected:
    // The bytes of a valid address file with some records.
    std::string validFile(int records)
    {
        rt::createFile(ADR);
        open(ADR);
        // Some callers ask for 3000 records; one transaction makes all the adds a single commit.
        rt::beginTransaction(ADR);
        for (int i = 0; i < records; ++i)
            add(ADR, "Name " + std::to_string(i), "Ort " + std::to_string(i));
        rt::commitTransaction(ADR);
        // Closed before its bytes are read, so that the string holds the finished file and the
        // removal below takes away nothing still in use.
        rt::closeFile(ADR);
        const std::string bytes = fileBytes(rt::fileName(ADR));
        std::filesystem::remove(rt::fileName(ADR));
        return bytes;
    }
};

TEST_F(OpenFailures, AMissingFileIsNotFoundAndNotCreated)
{
    // SQLite can create a missing database while opening it, so the empty folder is checked as
    // well as the error.
    rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    EXPECT_EQ(rt::errorCode(), rt::error::FILE_NOT_FOUND);
    EXPECT_TRUE(folderContents().empty());
}

struct RefusedFile {
    const char* what;
    // A function rather than a string: the case table is built before any fixture exists, while
    // some cases need a running test to make a valid file.
    std::function<std::string(OpenFailures&)> bytes;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const RefusedFile& c, std::ostream* out)
{
    *out << c.what;
}

class RefusedFiles : public OpenFailures, public ::testing::WithParamInterface<RefusedFile> {
public:
    // validFile is protected and the case lambdas stand outside the class, so they reach it
    // through this public member.
    std::string valid(int records) { return validFile(records); }
};

TEST_P(RefusedFiles, AreNotValidAndStayUnchanged)
{
    const std::string bytes = GetParam().bytes(*this);
    writeBytes(rt::fileName(ADR), bytes);
    rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    EXPECT_EQ(rt::errorCode(), rt::error::INVALID_FILE) << rt::errorText() << " " << rt::driverErrorText();
    EXPECT_EQ(fileBytes(rt::fileName(ADR)), bytes);
    EXPECT_EQ(folderContents(), std::vector<std::string>{"ADRESSEN.db"}) << "no journal, no other file";
    // A rebuild writes by its nature, so it is tried on the refused file too. Any error will do,
    // but the bytes must again be the same.
    rt::buildKeys(ADR);
    EXPECT_NE(rt::errorCode(), 0) << "keys are not rebuilt in a file that is not ours";
    EXPECT_EQ(fileBytes(rt::fileName(ADR)), bytes);
}

std::string foreignDatabase(const char* setup)
{
    const std::string path = "foreign.db";
    {
        // The block ends the connection before the file is read back and removed.
        RawDb raw(path);
        EXPECT_EQ(raw.exec(setup), SQLITE_OK) << sqlite3_errmsg(raw.get());
    }
    const std::string bytes = fileBytes(path);
    // Only the returned bytes are wanted; the test allows no file besides ADRESSEN.db.
    std::filesystem::remove(path);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFiles,
    ::testing::Values(
        RefusedFile{"another program's SQLite file",
                    [](OpenFailures&) {
                        return foreignDatabase("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('x');");
                    }},
        RefusedFile{"another program's file of the same table name",
                    [](OpenFailures&) {
                        // The table and index carry familiar names, but no application_id is set:
                        // names alone must not make a file ours.
                        return foreignDatabase(
                            "CREATE TABLE ADRESSEN (id INTEGER PRIMARY KEY, NAME TEXT, ZUSATZ TEXT, STRASSE TEXT, "
                            "PLZ TEXT, ORT TEXT); CREATE INDEX KEY_NAME ON ADRESSEN (NAME);");
                    }},
        RefusedFile{"our id, another layout",
                    [](OpenFailures&) {
                        // Here the id is right and the table has only a NAME column, so the layout
                        // must be checked beyond the id. The temporary string behind c_str() lives
                        // until the whole expression ends, hence through the call.
                        return foreignDatabase(("PRAGMA application_id = " +
                                                std::to_string(rt::files::APPLICATION_ID) +
                                                "; PRAGMA user_version = 1; CREATE TABLE ADRESSEN (id INTEGER PRIMARY "
                                                "KEY, NAME TEXT);")
                                                   .c_str());
                    }},
        RefusedFile{"text",
                    [](OpenFailures&) {
                        std::string text;
                        // Gives more than 6800 bytes, far beyond SQLite's 100-byte header, so the
                        // text is refused for its content and not for being short.
                        for (int i = 0; i < 200; ++i)
                            text += "Meier;Hauptstraße " + std::to_string(i) + ";01067;Dresden\n";
                        return text;
                    }},
        RefusedFile{"garbage",
                    [](OpenFailures&) {
                        std::string bytes(8192, '\0');
                        // A fixed formula, so each run tests the same bytes: 13, 151, 38 and so
                        // on, all from 0 to 250.
                        for (size_t i = 0; i < bytes.size(); ++i)
                            bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
                        return bytes;
                    }},
        RefusedFile{"empty", [](OpenFailures&) { return std::string(); }},
        RefusedFile{"only the start of the header",
                    [](OpenFailures& test) {
                        // SQLite's header is 100 bytes long. The first 50 keep its opening
                        // signature but lose user_version and application_id, which lie at offsets
                        // 60 and 68. The cast holds because RefusedFiles is the test class that
                        // passes itself in.
                        return static_cast<RefusedFiles&>(test).valid(10).substr(0, 50);
                    }},
        RefusedFile{"cut at a page",
                    [](OpenFailures& test) {
                        const std::string bytes = static_cast<RefusedFiles&>(test).valid(3000);
                        // Half the size, rounded down to whole pages of 4096 bytes: of 200000
                        // bytes, 100000 / 4096 gives 24 pages, so 98304 remain. The header is
                        // intact, but later pages are gone.
                        return bytes.substr(0, (bytes.size() / 2) / 4096 * 4096);
                    }},
        RefusedFile{"cut inside a page", [](OpenFailures& test) {
                        const std::string bytes = static_cast<RefusedFiles&>(test).valid(3000);
                        // Half of a whole number of 4096-byte pages ends on a page or in its
                        // middle, so 1000 bytes more always falls inside one.
                        return bytes.substr(0, bytes.size() / 2 + 1000);
                    }}));

TEST_F(OpenFailures, AFileLockedPastTheTimeoutIsTheDriversFailure)
{
    writeBytes(rt::fileName(ADR), validFile(5));
    RawDb other(rt::fileName(ADR));
    // On a rollback journal an exclusive transaction keeps other connections from even reading, so
    // the open meets the lock at its first look into the file.
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);
    EXPECT_EQ(rt::driverErrorText(), sqlite3_errstr(SQLITE_BUSY));
    EXPECT_EQ(rt::driverErrorCode(), std::to_string(SQLITE_BUSY));
    other.exec("ROLLBACK");
    // With the lock gone the same file opens normally, so the failed open left nothing behind that
    // stands in the way.
    open(ADR);
    EXPECT_EQ(allNames(ADR).size(), 5u);
}

TEST_F(OpenFailures, AFileThatCannotBeReadIsTheDriversFailure)
{
    writeBytes(rt::fileName(ADR), validFile(5));
    std::filesystem::permissions(rt::fileName(ADR), std::filesystem::perms::none);
    {
        // Root may read a file whatever its permissions say, so the open must run as another user.
        // The block limits that to the open; where the change of user fails, the test is skipped.
        const UnprivilegedUser user;
        if (!user.failure().empty())
            GTEST_SKIP() << user.failure();
        rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    }
    EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);
    EXPECT_FALSE(rt::driverErrorText().empty());
    // SQLITE_CANTOPEN is 14, so the code must begin with "14"; anything after these two characters
    // is not compared.
    EXPECT_EQ(rt::driverErrorCode().substr(0, 2), std::to_string(SQLITE_CANTOPEN));
    std::filesystem::permissions(rt::fileName(ADR), std::filesystem::perms::owner_all);
}

// A file that this user may read but not write, or in a folder where he
// may not make files (SQLite's journal): an open for writing fails at once
// and says why; an open for reading still reads it.
struct Unwritable {
    const char* what;
    std::filesystem::perms file;
    std::filesystem::perms folder;
    // Compared whole, with SQLite's extended part: SQLITE_READONLY is 8, SQLITE_READONLY_DIRECTORY
    // is 1544.
    int driverCode;
    const char* driverText;
};

void PrintTo(const Unwritable& c, std::ostream* out)
{
    *out << c.what;
}

class UnwritableFiles : public OpenFailures, public ::testing::WithParamInterface<Unwritable> {
protected:
    // Runs after a skip or a failed assertion too, which a last line in the test body would not.
    void TearDown() override
    {
        // So that the folder can be removed by any user.
        std::filesystem::permissions(folder(), std::filesystem::perms::owner_all);
        OpenFailures::TearDown();
    }
};

TEST_P(UnwritableFiles, FailToOpenForWritingAndOpenForReading)
{
    writeBytes(rt::fileName(ADR), validFile(5));
    const std::string bytes = fileBytes(rt::fileName(ADR));
    // Permissions come after the file is written and before the user changes, since only the owner
    // or root may set them. The local user object is gone again before TearDown resets the folder.
    std::filesystem::permissions(rt::fileName(ADR), GetParam().file);
    std::filesystem::permissions(folder(), GetParam().folder);
    const UnprivilegedUser user;
    if (!user.failure().empty())
        GTEST_SKIP() << user.failure();

    rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    EXPECT_EQ(rt::errorCode(), rt::error::DRIVER_ERROR);
    EXPECT_EQ(rt::driverErrorText(), GetParam().driverText);
    EXPECT_EQ(rt::driverErrorCode(), std::to_string(GetParam().driverCode));
    // Setting the key sequence needs an open file, so this error proves that the open did not
    // quietly fall back to reading only.
    rt::setToStart(ADR.KEY_NAME);
    EXPECT_EQ(rt::errorCode(), rt::error::FILE_NOT_OPEN) << "a file that cannot be written is not opened for writing";

    rt::openFile(ADR, rt::access::DENY_NONE); // reading only
    ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    EXPECT_EQ(allNames(ADR).size(), 5u);
    rt::closeFile(ADR);
    EXPECT_EQ(fileBytes(rt::fileName(ADR)), bytes);
}

// Granted to owner, group and others alike, so the result does not depend on which of them the
// unprivileged user is.
constexpr auto READ_ONLY = std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                           std::filesystem::perms::others_read;
constexpr auto READ_WRITE = READ_ONLY | std::filesystem::perms::owner_write |
                            std::filesystem::perms::group_write | std::filesystem::perms::others_write;
// A folder needs the execute bits for its files to be reached at all; without them the open for
// reading would fail as well.
constexpr auto FOLDER_READ_ONLY = READ_ONLY | std::filesystem::perms::owner_exec |
                                  std::filesystem::perms::group_exec | std::filesystem::perms::others_exec;
constexpr auto FOLDER_READ_WRITE = std::filesystem::perms::all;

// The last case fixes which cause is named first: with file and folder both read-only, the file's
// own code is expected, not the folder's.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableFiles,
    ::testing::Values(
        Unwritable{"a read-only file", READ_ONLY, FOLDER_READ_WRITE, SQLITE_READONLY, "the file cannot be written"},
        Unwritable{"a read-only folder", READ_WRITE, FOLDER_READ_ONLY, SQLITE_READONLY_DIRECTORY,
                   "the file cannot be written: its folder is read-only"},
        Unwritable{"both read-only", READ_ONLY, FOLDER_READ_ONLY, SQLITE_READONLY, "the file cannot be written"}));

TEST_F(OpenFailures, OpeningAnOpenFileSaysSoAndKeepsItOpen)
{
    createAndOpen(ADR);
    add(ADR, "Meier");
    rt::openFile(ADR, rt::access::SHARED_READ_WRITE);
    EXPECT_EQ(rt::errorCode(), rt::error::ALREADY_OPEN);
    // The read goes through the first open, which the refused second one must not have closed or
    // moved to other data.
    EXPECT_EQ(allNames(ADR), std::vector<std::string>{"Meier"});
}

TEST_F(OpenFailures, CreatingReplacesNothingAndLeavesNothingElseBehind)
{
    rt::createFile(ADR);
    ASSERT_EQ(rt::errorCode(), 0);
    EXPECT_EQ(folderContents(), std::vector<std::string>{"ADRESSEN.db"});
    open(ADR);
    add(ADR, "Meier");
    rt::closeFile(ADR);
    const std::string bytes = fileBytes(rt::fileName(ADR));
    // The file now holds a record, so a create that started afresh would show in the bytes. The
    // folder check after it also catches a half-made file left by the refusal.
    rt::createFile(ADR);
    EXPECT_NE(rt::errorCode(), 0);
    EXPECT_EQ(fileBytes(rt::fileName(ADR)), bytes);
    EXPECT_EQ(folderContents(), std::vector<std::string>{"ADRESSEN.db"});
}

TEST_F(OpenFailures, OpeningPutsTheFileBackOnARollbackJournal)
{
    writeBytes(rt::fileName(ADR), validFile(5));
    {
        RawDb other(rt::fileName(ADR));
        // SQLite stores WAL mode in the file itself, so it outlasts this connection and the
        // runtime's open finds it.
        EXPECT_EQ(other.column("PRAGMA journal_mode = WAL"), std::vector<std::string>{"wal"});
    }
    open(ADR);
    EXPECT_EQ(allNames(ADR).size(), 5u);
    rt::closeFile(ADR);
    // Bytes 18 and 19 of the header: 1 for a rollback journal, 2 for WAL.
    const std::string header = fileBytes(rt::fileName(ADR)).substr(18, 2);
    EXPECT_EQ(header, std::string("\x01\x01"));
    // WAL mode keeps two more files beside the database; neither may remain after the close.
    EXPECT_EQ(folderContents(), std::vector<std::string>{"ADRESSEN.db"});
}

} // namespace
} // namespace files_test
