#pragma once
// The search for addresses that are probably one person or firm, and the
// window that lists them inside the frame.

#include "runtime/threads/task.h"

namespace duplicates {

// Started on a procedure thread of its own, as a browse is. Searches the
// address file with a progress window and Cancel, then lists the groups
// found; Change and Delete go through the update form on this thread,
// with its questions and its checks against other workstations.
rt::Task<> FINDDUPLICATES();

} // namespace duplicates
