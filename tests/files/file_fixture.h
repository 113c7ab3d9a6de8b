#pragma once
// What the tests of the file services share: a declaration laid out like
// the address file (a second object of it is a second workstation: its
// own connection to the same file on disk), a fixture that runs each test
// in a fresh folder of its own, and small helpers.

#include "runtime/files/key_collation.h"
#include "runtime/files/keyed_file.h"
#include "runtime/threads/threads.h"
#include "tests/support/places_for_everyone.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace files_test {

struct AddressRecord : rt::RecordBuffer {
    rt::Text<40> NAME;
    rt::Text<30> ZUSATZ;
    rt::Text<40> STRASSE;
    rt::Text<5> PLZ;
    rt::Text<25> ORT;

    rt::FixedText& field(int index) override
    {
        rt::FixedText* fields[] = {&NAME, &ZUSATZ, &STRASSE, &PLZ, &ORT};
        return *fields[index];
    }
    int fieldCount() const override { return 5; }
};

class AddressFile : public rt::FileDeclaration {
public:
    AddressFile() : KEY_NAME(declare())
    {
    }
    const rt::KeyDeclaration& KEY_NAME;

    rt::RecordBuffer& recordBuffer() const override { return buffers_.get(); }
    AddressRecord* operator->() const { return &buffers_.get(); }

private:
    const rt::KeyDeclaration& declare()
    {
        driver = "SQLite";
        name = "ADRESSEN";
        fields = {{"ADR:NAME", 40}, {"ADR:ZUSATZ", 30}, {"ADR:STRASSE", 40}, {"ADR:PLZ", 5}, {"ADR:ORT", 25}};
        rt::KeyDeclaration key;
        key.label = "ADR:KEY_NAME";
        key.components = {1};
        key.file = this;
        keys = {key};
        return keys.front();
    }
    mutable rt::PerThread<AddressRecord> buffers_;
};

// The engine the tests run on: the file on disk, or, where the same tests
// run against a server, a table on a private server of the test's own.
void useTestEngine(std::initializer_list<const rt::FileDeclaration*> files);

// Each test in a folder of its own, which is the working directory while it
// runs (the file lives there), and which other users may reach: some tests
// act as one.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        std::random_device random;
        do {
            folder_ = testing_support::temporaryBase() /
                      ("files_test_" + std::to_string(random()) + std::to_string(random()));
        } while (!std::filesystem::create_directory(folder_));
        std::filesystem::current_path(folder_);
        rt::setBusyTimeout(100);
        useTestEngine({&ADR, &OTHER});
    }

    void TearDown() override
    {
        for (AddressFile* file : {&ADR, &OTHER})
            rt::closeFile(*file);
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }

    // Reads on in one direction: the name and city read, or the error.
    std::string read(bool forward)
    {
        forward ? rt::readNext(ADR) : rt::readPrevious(ADR);
        if (rt::errorCode() != 0)
            return "error " + std::to_string(rt::errorCode());
        return ADR->NAME.clip() + ADR->ORT.clip();
    }

    // Creates and opens the file; fails the test if it cannot.
    void createAndOpen(AddressFile& file)
    {
        rt::createFile(file);
        ASSERT_EQ(rt::errorCode(), 0) << rt::errorText();
        open(file);
    }

    void open(AddressFile& file)
    {
        rt::openFile(file, rt::access::SHARED_READ_WRITE);
        ASSERT_EQ(rt::errorCode(), 0) << rt::errorText() << " " << rt::driverErrorText();
    }

    void add(AddressFile& file, const std::string& name, const std::string& ort = "")
    {
        file->clear();
        file->NAME = name;
        file->ORT = ort;
        rt::addRecord(file);
        ASSERT_EQ(rt::errorCode(), 0) << rt::errorText() << " " << rt::driverErrorText();
    }

    // Adds records numbered 0 to count - 1 in one transaction, out of the
    // order of their numbers: each `stride` on from the one before (stride
    // and count without a common divisor), filled in from its number.
    void addOutOfOrder(AddressFile& file, int count, int stride, const std::function<void(int)>& fill)
    {
        rt::beginTransaction(file);
        for (int n = 0; n < count; ++n) {
            file->clear();
            fill((n * stride) % count);
            rt::addRecord(file);
        }
        rt::commitTransaction(file);
        ASSERT_EQ(rt::errorCode(), 0) << rt::errorText() << " " << rt::driverErrorText();
    }

    // Every name from the current sequence place on, in one direction.
    std::vector<std::string> readOn(AddressFile& file, bool forward = true)
    {
        std::vector<std::string> names;
        for (;;) {
            forward ? rt::readNext(file) : rt::readPrevious(file);
            if (rt::errorCode() != 0)
                break;
            names.push_back(file->NAME.clip());
        }
        return names;
    }

    std::vector<std::string> allNames(AddressFile& file, bool forward = true)
    {
        rt::setToStart(file.KEY_NAME);
        return readOn(file, forward);
    }

    // Reads the first record with this name and keeps its position.
    std::string positionOf(AddressFile& file, const std::string& name)
    {
        file->NAME = name;
        rt::setToKey(file.KEY_NAME);
        rt::readNext(file);
        EXPECT_EQ(rt::errorCode(), 0);
        EXPECT_EQ(file->NAME.clip(), name);
        return rt::position(file.KEY_NAME);
    }

    std::filesystem::path folder() const { return folder_; }

    // The names in the test's folder, sorted.
    std::vector<std::string> folderContents() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    AddressFile ADR;   // this workstation
    AddressFile OTHER; // another workstation on the same file

private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};

// The workstation program, another workstation in a process of its own,
// built beside the test programs.
inline std::filesystem::path workstationProgram()
{
    return std::filesystem::canonical("/proc/self/exe").parent_path() / "workstation";
}

inline std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A connection of the test's own to a file, with the key order known.
class RawDb {
public:
    explicit RawDb(const std::string& path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
    {
        sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
        rt::files::registerKeyCollation(db_);
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    sqlite3* get() const { return db_; }
    int exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    // The first column of every row.
    std::vector<std::string> column(const std::string& sql)
    {
        std::vector<std::string> values;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return values;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        sqlite3_finalize(statement);
        return values;
    }

private:
    sqlite3* db_ = nullptr;
};

} // namespace files_test
