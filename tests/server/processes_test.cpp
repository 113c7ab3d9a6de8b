// Several workstations, each a process of its own, change the same address
// through the server as the update form does (read, then in a transaction
// re-read by position, compare, rewrite): no change is ever lost, and every
// one that is not written is one the check found.

#include "tests/files/file_fixture.h"
#include "tests/server/server_fixture.h"
#include "tests/support/child_process.h"

#include <unistd.h>

namespace server_test {
namespace {

constexpr int CHANGES = 25;

// One workstation: CHANGES attempts to count the address's city up by one.
// Its exit code: how many were written; 255 when something failed.
int countUp(const std::string& location, const std::string& position)
{
    files_test::AddressFile file;
    rt::setDiskPath(file, location);
    rt::openFile(file, rt::access::SHARED_READ_WRITE);
    if (rt::errorCode() != 0)
        return 255;
    int written = 0;
    for (int i = 0; i < CHANGES; ++i) {
        rt::rereadByPosition(file.KEY_NAME, position);
        const std::string saved = file->ORT.clip();
        rt::beginTransaction(file);
        if (rt::errorCode() != 0)
            continue; // another workstation's transaction held the file past the wait
        rt::rereadByPosition(file.KEY_NAME, position);
        if (rt::errorCode() != 0 || file->ORT.clip() != saved) {
            rt::rollbackTransaction(file);
            continue; // changed meanwhile: the check found it
        }
        file->ORT = std::to_string(std::stoi(saved) + 1);
        rt::rewriteRecord(file);
        if (rt::errorCode() != 0) {
            rt::rollbackTransaction(file);
            continue;
        }
        rt::commitTransaction(file);
        written += rt::errorCode() == 0 ? 1 : 0;
    }
    rt::closeFile(file);
    return written;
}

class Workstations : public ServerTest, public ::testing::WithParamInterface<int> {};

TEST_P(Workstations, NeverLoseAChange)
{
    files_test::AddressFile file;
    rt::setDiskPath(file, server().ownerLocation());
    rt::createFile(file);
    rt::openFile(file, rt::access::SHARED_READ_WRITE);
    ASSERT_EQ(rt::errorCode(), 0) << rt::driverErrorText();
    file->NAME = "Zähler";
    file->ORT = "0";
    rt::addRecord(file);
    const std::string position = rt::position(file.KEY_NAME);
    rt::closeFile(file);

    std::vector<pid_t> children;
    for (int w = 0; w < GetParam(); ++w)
        children.push_back(testing_support::startChild([&](const std::function<void()>& ready) {
            ready();
            _exit(countUp(server().userLocation(), position)); // no destructors: the server is the parent's
            return 0;
        }));
    int written = 0;
    for (const pid_t child : children) {
        const int code = testing_support::waitForChild(child);
        ASSERT_NE(code, 255);
        ASSERT_GE(code, 0);
        written += code;
    }
    std::string stored;
    ASSERT_TRUE(server().runSql("SELECT ort FROM adressen", &stored));
    EXPECT_EQ(stored, std::to_string(written) + "\n");
    EXPECT_GT(written, 0);
}

INSTANTIATE_TEST_SUITE_P(TwoAndFour, Workstations, ::testing::Values(2, 4));

} // namespace
} // namespace server_test
