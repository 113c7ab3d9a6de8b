#pragma once
// The address list: every address in name order, one block each, printed
// in batches between which the rest of the program goes on.

#include "runtime/threads/task.h"

namespace reports {

// Started on a procedure thread of its own; several may run at once.
rt::Task<> REPORTBYNAME();

} // namespace reports
