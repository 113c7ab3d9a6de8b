#pragma once
// LABELSONSHEET: labels on another sheet. The sheet chooser opens inside
// the frame; OK prints every address on the chosen sheet with the choices
// made, in the straight run of the six layouts, and keeps them for next
// time; Cancel prints nothing.

#include "runtime/threads/task.h"

namespace reports {

// Started on a procedure thread of its own, as a browse is.
rt::Task<> LABELSONSHEET();

} // namespace reports
