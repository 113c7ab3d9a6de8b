#pragma once
// The window in which the user chooses the addresses that the runs print,
// and the frame's word on the choice in force.

#include "runtime/threads/task.h"

#include <string>

namespace choice {

// Started on a procedure thread of its own. OK makes the choice the one
// every following run prints, keeps it in the user's settings and says so
// in the frame's status bar.
rt::Task<> CHOOSEADDRESSES();

// At the program's start: takes the choice kept in the user's settings
// and, when it is not all addresses, says so in the status bar (started
// on a thread of its own, since it counts them in the file).
void takeKeptChoice();
rt::Task<> SHOWCHOICE();

// "214 of 5,000 addresses: PLZ 80000–81999", the count first so that a
// section too narrow for it cuts the choice; empty for all addresses.
std::string statusLine(long chosen, long all);

} // namespace choice
