#pragma once
// Change and delete of the current address, safe against what other
// workstations did since it was read: each runs in one transaction, which
// is rolled back before a failure is shown, so that no other workstation
// waits while the user reads the message.

#include "data/adr.h"
#include "runtime/threads/task.h"

namespace data {

// Writes the calling thread's record buffer back over the current address,
// but only if the stored address is still exactly `savedCopy`, the address
// as it was when the user started to edit it. Returns 0 when written, 1
// when not (after message 15). Afterwards the buffer holds the user's
// version, or the stored version when another workstation changed it, or
// what a failed re-read left.
rt::Task<int> PUTWITHCHECK(AdrRecord savedCopy);

// Re-reads the current address by its position and deletes it. Returns 0
// when deleted, 1 when not (after message 17).
rt::Task<int> DELETEWITHREREAD();

} // namespace data
