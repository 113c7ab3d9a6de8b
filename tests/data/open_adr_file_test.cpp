// Opening the address file on real files: created silently when missing,
// refused with a stop when it is not ours, its keys rebuilt on request,
// and a stop with a message for every other failure.

#include "data/adr.h"
#include "data/adr_file.h"
#include "runtime/windows/events.h"
#include "runtime/files/key_collation.h"
#include "runtime/files/keyed_file.h"
#include "tests/data/address_folder.h"
#include "tests/data/other_workstation.h"
#include "tests/data/program_run.h"
#include "tests/data/second_connection.h"
#include "tests/files/unprivileged_user.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using data_testing::Answer;
using data_testing::ProgramRun;
using data_testing::runProgram;
namespace button = rt::button;
namespace error = rt::error;

// The flags every caller passes: create a missing file, open it shared.
struct Flags {
    int noCreate = 0;
    int create = 1;
    int accessMode = 0;
    int sharedMode = 1;
};
Flags flags;
bool returned = false;
long recordsAfterOpen = -1;
int codeAfterOpen = -1;
std::optional<int> openedTwiceGives; // set when the file is open before the routine runs

rt::Task<> openTheFile()
{
    rt::setBusyTimeout(50);
    co_await data::OPENADRFILE(flags.noCreate, flags.create, flags.accessMode, flags.sharedMode);
    returned = true;
    recordsAfterOpen = rt::recordCount(data::ADR);
    codeAfterOpen = rt::errorCode();
}

rt::Task<> openTheOpenFile()
{
    rt::openFile(data::ADR, rt::access::SHARED_READ_WRITE);
    rt::openFile(data::ADR, rt::access::SHARED_READ_WRITE);
    openedTwiceGives = rt::errorCode();
    co_await openTheFile();
}

std::string description(int code)
{
    return rt::errorTextFor(code) + " (" + std::to_string(code) + ")";
}

std::string name()
{
    return rt::fileName(data::ADR);
}

class OpenAdrFile : public data_testing::AddressFolder {
protected:
    void SetUp() override
    {
        AddressFolder::SetUp();
        flags = {};
        returned = false;
    }

    ProgramRun open(std::vector<Answer> answers = {}) { return runProgram(openTheFile, std::move(answers)); }

    void makeFileWithDamagedKey()
    {
        data_testing::makeAddressFile({data_testing::address("Berger"), data_testing::address("Adler")});
        data_testing::SecondConnection other;
        other.damageNameKey();
        ASSERT_EQ(other.nameKeyEntries(), 0);
    }

    // A stopped program has shown exactly this box and this stop text, with
    // exit code 0, and nothing after the routine ran.
    void expectStop(const ProgramRun& run, const std::string& text, const std::string& caption,
                    const std::string& stopText)
    {
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes.back().text, text);
        EXPECT_EQ(run.boxes.back().caption, caption);
        EXPECT_EQ(run.stopText, std::optional<std::string>(stopText));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_FALSE(returned);
    }
};

TEST_F(OpenAdrFile, AMissingFileIsCreatedEmptyAndOpenedWithoutAMessage)
{
    const auto run = open();
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_FALSE(run.stopText.has_value());
    EXPECT_TRUE(returned);
    EXPECT_EQ(codeAfterOpen, 0) << "the file is open";
    EXPECT_EQ(recordsAfterOpen, 0);
    EXPECT_TRUE(data_testing::addressFileExists());
}

TEST_F(OpenAdrFile, AnExistingFileIsOpenedWithItsRecords)
{
    data_testing::makeAddressFile({data_testing::address("Adler"), data_testing::address("Berger")});
    const auto run = open();
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_TRUE(returned);
    EXPECT_EQ(recordsAfterOpen, 2);
}

TEST_F(OpenAdrFile, AFileThatIsOpenAlreadyCountsAsOpened)
{
    data_testing::makeAddressFile({data_testing::address("Adler")});
    const auto run = runProgram(openTheOpenFile);
    ASSERT_EQ(openedTwiceGives, std::optional<int>(error::ALREADY_OPEN));
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_FALSE(run.stopText.has_value());
    EXPECT_TRUE(returned);
    EXPECT_EQ(recordsAfterOpen, 1);
}

struct ForeignFile {
    const char* name;
    void (*make)(const std::filesystem::path& path);
};

void PrintTo(const ForeignFile& file, std::ostream* out)
{
    *out << file.name;
}

void anotherProgramsDatabase(const std::filesystem::path& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE ADRESSEN(NAME TEXT, ORT TEXT); INSERT INTO ADRESSEN VALUES('x', 'y')",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void garbage(const std::filesystem::path& path)
{
    std::string bytes;
    for (int i = 0; i < 300; ++i)
        bytes += "not an address file ";
    data_testing::writeBytes(path, bytes);
}

void emptyFile(const std::filesystem::path& path)
{
    data_testing::writeBytes(path, "");
}

class NotOurFile : public OpenAdrFile, public ::testing::WithParamInterface<ForeignFile> {};

TEST_P(NotOurFile, IsRefusedWithMessage1AndStopsUntouched)
{
    GetParam().make(file());
    const std::string before = data_testing::fileBytes(file());

    const auto run = open({{button::OK}});

    expectStop(run,
               "Fehler: (" + description(error::INVALID_FILE) + ") Zugriff " + name() +
                   ".  Mit OK Programm beenden.",
               "Ungültige Datei", "Invalid File!");
    EXPECT_EQ(data_testing::fileBytes(file()), before);
}

INSTANTIATE_TEST_SUITE_P(Files, NotOurFile,
                         ::testing::Values(ForeignFile{"another_programs_database", anotherProgramsDatabase},
                                           ForeignFile{"garbage", garbage},
                                           ForeignFile{"empty", emptyFile}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenAdrFile, DamagedKeysAnsweredNoStopWithoutRepair)
{
    makeFileWithDamagedKey();
    const auto run = open({{button::NO}});
    expectStop(run, name() + " Schlüssel sind defekt.  Sollen die Schlüssel repariert werden?",
               "Ungültige Schlüssel", "Ungültige SChlüssel!");
    data_testing::SecondConnection after;
    EXPECT_EQ(after.nameKeyEntries(), 0);
}

TEST_F(OpenAdrFile, DamagedKeysAnsweredYesAreRebuiltAndTheFileOpens)
{
    makeFileWithDamagedKey();
    const auto run = open({{button::YES}});
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text,
              name() + " Schlüssel sind defekt.  Sollen die Schlüssel repariert werden?");
    EXPECT_FALSE(run.stopText.has_value());
    EXPECT_TRUE(returned);
    EXPECT_EQ(codeAfterOpen, 0);
    EXPECT_EQ(recordsAfterOpen, 2);
    data_testing::SecondConnection after;
    EXPECT_EQ(after.nameKeyEntries(), 2);
}

// A damaged key entry that keeps the number of entries passes the open;
// the read that meets it ends the list as the end of the file would. Once
// the last user has given the file back, the next one's open finds the
// damage and offers the repair.
std::vector<std::string> namesFirst;
std::vector<std::string> namesAfter;

std::vector<std::string> namesInKeyOrder()
{
    std::vector<std::string> names;
    rt::setToStart(data::ADR.KEY_NAME);
    for (rt::readNext(data::ADR); rt::errorCode() == error::NONE; rt::readNext(data::ADR))
        names.push_back(data::ADR->NAME.clip());
    return names;
}

rt::Task<> readTwice()
{
    rt::setBusyTimeout(50);
    co_await data::borrowAdrFile();
    namesFirst = namesInKeyOrder();
    co_await data::giveBackAdrFile();
    co_await data::borrowAdrFile();
    namesAfter = namesInKeyOrder();
    co_await data::giveBackAdrFile();
}

TEST_F(OpenAdrFile, KeysThatAReadFoundDamagedAreOfferedForRepairAtTheNextOpen)
{
    data_testing::makeAddressFile({data_testing::address("Berger"), data_testing::address("Adler")});
    {
        data_testing::SecondConnection other;
        other.pointNameKeyEntryAtNothing(2); // Adler's, the first in key order
    }
    const auto run = runProgram(readTwice, {{button::YES}});
    EXPECT_TRUE(namesFirst.empty()) << "the first read failed";
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, name() + " Schlüssel sind defekt.  Sollen die Schlüssel repariert werden?");
    EXPECT_FALSE(run.stopText.has_value());
    EXPECT_EQ(namesAfter, (std::vector<std::string>{"Adler", "Berger"}));
}

// A file made when the key order had another name: its keys are offered
// for repair, and once rebuilt it opens with its addresses.
TEST_F(OpenAdrFile, AFileOfAnEarlierKeyOrderIsOfferedTheRepairAndOpens)
{
    data_testing::makeAddressFile({data_testing::address("Berger"), data_testing::address("Adler")});
    {
        data_testing::SecondConnection other;
        ASSERT_EQ(other.exec(std::string("PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = "
                                         "replace(sql, 'COLLATE ") +
                             rt::files::KEY_COLLATION + "', 'COLLATE KEYTEXT0') WHERE type = 'table'"),
                  SQLITE_OK)
            << other.lastError();
    }
    const auto run = open({{button::YES}});
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].caption, "Ungültige Schlüssel");
    EXPECT_FALSE(run.stopText.has_value());
    EXPECT_TRUE(returned);
    EXPECT_EQ(codeAfterOpen, 0);
    EXPECT_EQ(recordsAfterOpen, 2);
}

// Another workstation locks the file while the question is open: the
// rebuild cannot write and the program stops.
TEST_F(OpenAdrFile, ARebuildThatFailsStopsWithMessage3)
{
    makeFileWithDamagedKey();
    std::optional<data_testing::LockingWorkstation> other;
    const auto run = open({{button::YES, [&](const auto&) { other.emplace(); }}, {button::OK}});
    other.reset();

    ASSERT_EQ(run.boxes.size(), 2u);
    EXPECT_EQ(run.boxes[1].text, "Fehler: (" + data_testing::lockedFileDescription() + ") Reparierversuch für " +
                                     name() + ".  Mit OK Programm beenden.");
    EXPECT_EQ(run.boxes[1].caption, "Key Rebuild Error");
    EXPECT_EQ(run.stopText, std::optional<std::string>("Fehler Reparierversuch!"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(returned);
}

TEST_F(OpenAdrFile, AMissingFileThatMayNotBeCreatedStopsWithMessage30)
{
    flags.noCreate = 1;
    const auto run = open({{button::OK}});
    expectStop(run,
               "Die Datei (" + name() + ") kann nicht geöffnet werden.  Fehler: " +
                   description(error::FILE_NOT_FOUND) + ".",
               "Dateifehler", "Disk Error");
    EXPECT_FALSE(data_testing::addressFileExists());
}

TEST_F(OpenAdrFile, AMissingFileWithoutTheCreateFlagStopsWithMessage4)
{
    flags.create = 0;
    const auto run = open({{button::OK}});
    expectStop(run,
               "Fehler: (" + description(error::FILE_NOT_FOUND) + ") Erstellung " + name() +
                   ".  Mit OK Programm beenden.",
               "File Creation Error", "Fehler Dateierstellung!");
    EXPECT_FALSE(data_testing::addressFileExists());
}

// A working folder that has been removed meanwhile: the file is missing and
// nothing can be created there.
TEST_F(OpenAdrFile, ACreationThatFailsStopsWithMessage4)
{
    std::filesystem::remove(folder());
    const auto run = open({{button::OK}});
    ASSERT_EQ(run.boxes.size(), 1u);
    const std::string& text = run.boxes[0].text;
    EXPECT_EQ(text.rfind("Fehler: (", 0), 0u) << text;
    EXPECT_NE(text.find(") Erstellung " + name() + ".  Mit OK Programm beenden."), std::string::npos)
        << text;
    EXPECT_EQ(text.find(description(error::FILE_NOT_FOUND)), std::string::npos)
        << "the failure described is the creation's, not the open's: " << text;
    EXPECT_EQ(run.stopText, std::optional<std::string>("Fehler Dateierstellung!"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(returned);
}

// Another workstation holds the file under its lock: SQLite's own text and
// code describe the failure (or the server's).
TEST_F(OpenAdrFile, AnyOtherFailureStopsWithMessage30AndDiskError)
{
    data_testing::makeAddressFile({data_testing::address("Adler")});
    data_testing::LockingWorkstation other;
    const auto run = open({{button::OK}});
    other.release();
    expectStop(run,
               "Die Datei (" + name() + ") kann nicht geöffnet werden.  Fehler: " +
                   data_testing::lockedFileDescription() + ".",
               "Dateifehler", "Disk Error");
}

// A file that this user may read but not write is not opened as if it
// were writable: the open fails, says why, and the program stops before
// anything could try to write.
TEST_F(OpenAdrFile, AFileThatCannotBeWrittenStopsWithMessage30)
{
    data_testing::makeAddressFile({data_testing::address("Adler")});
    namespace fs = std::filesystem;
    fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string before = data_testing::fileBytes(file());
    std::optional<data_testing::ProgramRun> run;
    {
        const files_test::UnprivilegedUser user;
        if (!user.failure().empty())
            GTEST_SKIP() << user.failure();
        run = open({{button::OK}});
    }
    expectStop(*run,
               "Die Datei (" + name() + ") kann nicht geöffnet werden.  Fehler: the file cannot be written (" +
                   std::to_string(SQLITE_READONLY) + ").",
               "Dateifehler", "Disk Error");
    EXPECT_EQ(data_testing::fileBytes(file()), before);
}

// Where no real file fails on cue: the open right after a create or a
// rebuild is made to find the file open already, a real failure of the
// file services (52), which counts as success only at the first open.
int opens = 0;
int failingOpen = 0;
void openFailingOnCue(const rt::FileDeclaration& file, int accessValue)
{
    rt::openFile(file, accessValue);
    if (++opens == failingOpen)
        rt::openFile(file, accessValue);
}

class OpenAdrFileOnCue : public OpenAdrFile {
protected:
    void SetUp() override
    {
        OpenAdrFile::SetUp();
        opens = 0;
        data::openAdrFileBy = openFailingOnCue;
    }
    void TearDown() override
    {
        data::openAdrFileBy = rt::openFile;
        OpenAdrFile::TearDown();
    }
};

// Two workstations find no file at the same moment, and the other one
// creates it first, with an address: this one opens that file.
void openWhileAnotherCreates(const rt::FileDeclaration& file, int accessValue)
{
    rt::openFile(file, accessValue);
    if (++opens == 1 && rt::errorCode() == error::FILE_NOT_FOUND) {
        const rt::ErrorState notFound = rt::errorState();
        data_testing::runWorkstation({"add", "Berger"});
        rt::restoreErrorState(notFound);
    }
}

TEST_F(OpenAdrFileOnCue, AFileThatAnotherWorkstationCreatedMeanwhileIsOpened)
{
    data::openAdrFileBy = openWhileAnotherCreates;
    const auto run = open({{button::OK}});
    EXPECT_TRUE(run.boxes.empty()) << run.boxes.front().text;
    EXPECT_FALSE(run.stopText.has_value());
    EXPECT_TRUE(returned);
    EXPECT_EQ(codeAfterOpen, 0);
    EXPECT_EQ(recordsAfterOpen, 1) << "the other workstation's file, with its address";
}

TEST_F(OpenAdrFileOnCue, OpeningTheCreatedFileFailsStopsWithMessage5)
{
    failingOpen = 2;
    const auto run = open({{button::OK}});
    expectStop(run,
               "Error: (" + description(error::ALREADY_OPEN) + ") opening created file:" + name() +
                   ".  Press OK to end this application.",
               "File Creation Error", "File Creation Error!");
    EXPECT_TRUE(data_testing::addressFileExists());
}

TEST_F(OpenAdrFileOnCue, OpeningAfterTheRebuildFailsStopsWithMessage30)
{
    makeFileWithDamagedKey();
    failingOpen = 2;
    const auto run = open({{button::YES}, {button::OK}});
    ASSERT_EQ(run.boxes.size(), 2u);
    EXPECT_EQ(run.boxes[0].caption, "Ungültige Schlüssel");
    EXPECT_EQ(run.boxes[1].text, "Die Datei (" + name() + ") kann nicht geöffnet werden.  Fehler: " +
                                     description(error::ALREADY_OPEN) + ".");
    EXPECT_EQ(run.stopText, std::optional<std::string>("Disk Error"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(returned);
    data_testing::SecondConnection after;
    EXPECT_EQ(after.nameKeyEntries(), 2) << "the keys were rebuilt before the open failed";
}

} // namespace
