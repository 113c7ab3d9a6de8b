#pragma once
// Tests that run the same operations on a file on disk and on a server's
// table: both made and opened afresh for each test, as the owner.

#include "tests/files/file_fixture.h"
#include "tests/server/server_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace server_test {

class BothEngines : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        folder_ = temporaryFolder();
        ASSERT_NE(folder_, "");
        rt::setDiskPath(onDisk, folder_ + "/ADRESSEN.db");
        rt::setDiskPath(onServer, server().ownerLocation());
        for (files_test::AddressFile* file : {&onDisk, &onServer}) {
            rt::createFile(*file);
            ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
            rt::openFile(*file, rt::access::SHARED_READ_WRITE);
            ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
        }
    }

    void TearDown() override
    {
        rt::closeFile(onDisk);
        rt::closeFile(onServer);
        std::filesystem::remove_all(folder_);
    }

    void addToBoth(const std::string& name, const std::string& city)
    {
        for (files_test::AddressFile* file : {&onDisk, &onServer}) {
            (*file)->clear();
            (*file)->NAME = name;
            (*file)->ORT = city;
            rt::addRecord(*file);
            ASSERT_EQ(rt::errorCode(), 0) << name << ": " << rt::driverErrorText();
        }
    }

    // Reads on `count` times (or to the end); what each read gave.
    static std::vector<std::string> readOn(files_test::AddressFile& file, bool forward, int count = 1000)
    {
        std::vector<std::string> read;
        for (int i = 0; i < count; ++i) {
            forward ? rt::readNext(file) : rt::readPrevious(file);
            if (rt::errorCode() != 0) {
                read.push_back("error " + std::to_string(rt::errorCode()));
                break;
            }
            read.push_back(file->NAME.clip() + " / " + file->ORT.clip());
        }
        return read;
    }

    files_test::AddressFile onDisk;
    files_test::AddressFile onServer;
    std::string folder_;
};

} // namespace server_test
