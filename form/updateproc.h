#pragma once
// The update form: adds, changes or deletes one address.

#include "runtime/threads/task.h"

namespace form {

// Runs on the caller's procedure thread. The global request says what to
// do (insert, change or delete) with the record in the caller's buffer:
// cleared for an insert, the address to change or delete otherwise. The
// global response comes back 1 when the address was added, changed or
// deleted, 2 when nothing changed; after a completed insert or change the
// buffer holds the address as stored.
rt::Task<> UPDATEPROC();

} // namespace form
