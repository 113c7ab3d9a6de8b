#pragma once
// The reads of one event's handling share one read transaction: the lock
// cycle is most of a single read's cost, and a page of reads then pays it
// once. It opens at a procedure thread's first read and ends when the
// thread stops running (it waits, or it has ended), before any write, and
// at the first read after 50 ms, so that a long run never holds other
// workstations off for longer. Reads made outside every procedure thread
// (start-up, tests, other programs) each keep a transaction of their own.

#include "runtime/files/open_files.h"

namespace rt::files {

// Before a read of the file. True when the read runs inside a transaction
// already: a write transaction, or the shared read of the running procedure
// thread, which this opens when needed. False outside procedure threads:
// a read of several statements then wraps them in a transaction of its own.
bool enterRead(OpenFile& open);

// Resets the query the shared read keeps stepping, if there is one.
void dropCursor(OpenFile& open);

// Ends the file's shared read, if one is open: before a write, a write
// transaction or the close.
void endSharedRead(OpenFile& open);

// Ends the shared reads of every open file: the running procedure thread
// has stopped.
void endSharedReads();

} // namespace rt::files
