#include "data/adr_file.h"

#include "data/adr.h"
#include "data/standard_message.h"
#include "runtime/files/keyed_file.h"
#include "runtime/threads/program.h"
#include "runtime/threads/threads.h"

#include <string>

namespace data {

std::int32_t ADRUSECOUNT = 0;
FileOpener openAdrFileBy = rt::openFile;

namespace {

// Held from the test of the count to its change, across the answer to a
// message inside the open, so that a second thread cannot open the file
// twice or close it under the first.
rt::Lock usage;

// The end of every failed open: the file is usable only with no error left.
rt::Task<> usableOrStop(std::string name)
{
    if (rt::errorCode() == rt::error::NONE)
        co_return;
    co_await STANDARDMESSAGE(30, name);
    rt::stop(0, "Disk Error");
}

} // namespace

rt::Task<> OPENADRFILE(int noCreate, int create, int accessMode, int sharedMode)
{
    const int accessValue = sharedMode != 0 ? rt::access::SHARED_READ_WRITE : accessMode;
    const std::string name = rt::fileName(ADR);

    for (bool createdElsewhere = false;;) {
        openAdrFileBy(ADR, accessValue);
        switch (rt::errorCode()) {
        case rt::error::NONE:
        case rt::error::ALREADY_OPEN:
            co_return;

        case rt::error::FILE_NOT_FOUND:
            if (noCreate != 0)
                break;
            if (create != 1) {
                co_await STANDARDMESSAGE(4, name);
                break;
            }
            rt::createFile(ADR);
            if (rt::errorCode() == rt::error::ACCESS_DENIED && !createdElsewhere) {
                // Another workstation has made it since the open found none:
                // that one is opened, as if it had been there all along.
                createdElsewhere = true;
                continue;
            }
            if (rt::errorCode() != rt::error::NONE)
                co_await STANDARDMESSAGE(4, name);
            openAdrFileBy(ADR, accessValue);
            if (rt::errorCode() != rt::error::NONE)
                co_await STANDARDMESSAGE(5, name);
            co_return;

        case rt::error::INVALID_FILE:
            co_await STANDARDMESSAGE(1, name);
            break;

        case rt::error::INVALID_KEY_FILE:
            co_await STANDARDMESSAGE(2, name);
            rt::buildKeys(ADR);
            if (rt::errorCode() != rt::error::NONE)
                co_await STANDARDMESSAGE(3, name);
            // Only a clean open counts after a rebuild; finding the file already
            // open (52) is a failure here, unlike at the first open.
            openAdrFileBy(ADR, accessValue);
            break;

        default:
            break;
        }
        co_await usableOrStop(name);
        co_return;
    }
}

rt::Task<> borrowAdrFile()
{
    auto guard = co_await usage.acquire();
    if (ADRUSECOUNT == 0)
        co_await OPENADRFILE(0, 1, 0, 1);
    ++ADRUSECOUNT;
}

rt::Task<> giveBackAdrFile()
{
    auto guard = co_await usage.acquire();
    --ADRUSECOUNT;
    if (ADRUSECOUNT == 0)
        rt::closeFile(ADR);
}

} // namespace data
