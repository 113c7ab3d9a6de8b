#pragma once
// The program's start: the application object, the one-instance rule and
// the run of the main procedure.

#include "runtime/threads/threads.h"

namespace rt {

// Returns the program's exit code. Of the command line only the program's
// name is used. A second instance brings the first
// instance's frame to the front and returns 0 without showing anything.
int runApplication(int argc, char** argv, const char* instanceKey, Procedure main);

// Restores the application frame if it is minimised and makes it the
// active window.
void bringFrameForward();

} // namespace rt
