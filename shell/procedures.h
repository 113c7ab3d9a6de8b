#pragma once
// The procedures of the application shell.

#include "runtime/text/fixed_text.h"
#include "runtime/threads/task.h"

namespace shell {

// The program's version text, blank until the program's main sets it.
extern rt::Text<20> VERSION;

rt::Task<> programMain(); // sets the version text and runs MAIN
rt::Task<> MAIN();        // the application frame and its menu
rt::Task<> INFO();        // the information window

} // namespace shell
