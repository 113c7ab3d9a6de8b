#include "data/concurrency.h"

#include "data/standard_message.h"
#include "runtime/files/keyed_file.h"

#include <string>

namespace data {

namespace {

const char* const fileDescription = "Adressen";

// Ends the transaction before a failure is shown, so that the file is free
// for everybody while the box is open; the message still describes the
// operation that failed, not the roll-back.
void rollBackKeepingError()
{
    const rt::ErrorState failed = rt::errorState();
    rt::rollbackTransaction(ADR);
    rt::restoreErrorState(failed);
}

} // namespace

rt::Task<int> PUTWITHCHECK(AdrRecord savedCopy)
{
    // Taken after the user's edits: the position finds the stored address
    // even when its name has been changed in the buffer.
    const std::string position = rt::position(ADR.KEY_NAME);
    const AdrRecord edited = *ADR;

    // The re-read, compare and rewrite are one transaction, so nobody writes
    // in between. Without it (the file stays locked elsewhere) nothing is
    // written: the failure is the write's.
    rt::beginTransaction(ADR);
    if (rt::errorCode() != rt::error::NONE) {
        co_await STANDARDMESSAGE(15, fileDescription);
        co_return 1;
    }
    rt::rereadByPosition(ADR.KEY_NAME, position);
    if (rt::errorCode() != rt::error::NONE) {
        // Deleted or unreadable meanwhile.
        rollBackKeepingError();
        co_await STANDARDMESSAGE(15, "Record Changed/Deleted by Another Station");
        co_return 1;
    }

    if (!(*ADR == savedCopy)) {
        // Another workstation changed it: the buffer gets its version, read
        // again after the roll-back; the user's edits are given up.
        const rt::ErrorState compared = rt::errorState();
        rt::rollbackTransaction(ADR);
        rt::rereadByPosition(ADR.KEY_NAME, position);
        const rt::ErrorState reread = rt::errorState();
        rt::restoreErrorState(compared);
        co_await STANDARDMESSAGE(15, "Record Changed by Another Station");
        rt::restoreErrorState(reread);
        co_return 1;
    }

    *ADR = edited;
    rt::rewriteRecord(ADR);
    if (rt::errorCode() == rt::error::NONE) {
        // Only a commit that succeeds has stored the change; a failed one
        // has been rolled back by the file services.
        rt::commitTransaction(ADR);
        if (rt::errorCode() == rt::error::NONE)
            co_return 0;
        co_await STANDARDMESSAGE(15, fileDescription);
        co_return 1;
    }
    rollBackKeepingError();
    co_await STANDARDMESSAGE(15, fileDescription);
    co_return 1;
}

rt::Task<int> DELETEWITHREREAD()
{
    const std::string position = rt::position(ADR.KEY_NAME);
    rt::beginTransaction(ADR);
    if (rt::errorCode() != rt::error::NONE) {
        co_await STANDARDMESSAGE(17, fileDescription);
        co_return 1;
    }
    // A failed re-read needs no test of its own: the delete then fails too.
    rt::rereadByPosition(ADR.KEY_NAME, position);
    rt::deleteRecord(ADR);
    if (rt::errorCode() == rt::error::NONE) {
        rt::commitTransaction(ADR);
        if (rt::errorCode() == rt::error::NONE)
            co_return 0;
        co_await STANDARDMESSAGE(17, fileDescription);
        co_return 1;
    }
    rollBackKeepingError();
    co_await STANDARDMESSAGE(17, fileDescription);
    co_return 1;
}

} // namespace data
