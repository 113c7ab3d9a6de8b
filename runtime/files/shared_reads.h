#pragma once
// The reads that belong together share one read transaction: the lock
// cycle is most of a single read's cost, and a page of reads, or a run
// through the file, then pays it once. It opens at the first read and
// ends at the latest 50 ms later, so that no other workstation waits on
// it for longer: at the first read after that, or by a timer while the
// program waits for events. It ends sooner when the procedure thread whose
// reads opened it stops running (it waits, or it has ended), before this
// program writes to any of its files, before a call that may block
// (rt::beforeBlockingCall) and when the file is closed. Reads outside
// procedure threads (the batch program, start-up) share it the same way.

#include "runtime/files/open_files.h"

#include <chrono>

namespace rt::files {

// Before a read of the file. True when the read runs inside a transaction:
// a write transaction, or the shared read, which this opens when needed.
// False only when the shared read could not begin: a read of several
// statements then wraps them in a transaction of its own.
bool enterRead(OpenFile& open);

// Resets the query the shared read keeps stepping, if there is one.
void dropCursor(OpenFile& open);

// Ends the file's shared read, if one is open: before the close.
void endSharedRead(OpenFile& open);

// Ends the shared reads of every open file: the running procedure thread
// has stopped, or this program is about to write.
void endSharedReads();

// How long a shared read lasts at the longest: 50 ms. Tests set zero, so
// that every read begins one of its own and seeks the key afresh, as the
// first read after a wait does.
void setLongestSharedRead(std::chrono::milliseconds longest);

} // namespace rt::files
