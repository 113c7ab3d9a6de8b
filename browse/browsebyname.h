#pragma once
// The browse: the address file in name order, inside the frame, and the
// place from which addresses are added, changed and deleted.

#include "runtime/threads/task.h"

namespace browse {

// Started on a procedure thread of its own; several may be open at once.
rt::Task<> BROWSEBYNAME();

} // namespace browse
