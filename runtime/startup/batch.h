#pragma once
// The start of a program for scripts: the procedures run as in the
// program, on a screen of their own that nobody sees, with no one-instance
// rule, and their print jobs go where the command line says.

#include "runtime/threads/threads.h"

#include <string>

namespace rt {

// The exit code of a run that ended well but showed a message on the way
// (a failed read, a printer that refused the job).
inline constexpr int BATCH_MESSAGE_ANSWERED = 2;

// Runs the main procedure with an application object and returns its exit
// code. The platform is offscreen unless QT_QPA_PLATFORM names another. A
// message box is answered as Escape would, its text on standard error.
int runBatch(int argc, char** argv, Procedure main);

// The print jobs of this run go to this PDF file, as when Print Setup
// prints to a file.
void printToPdfFile(const std::string& path);
// ... or to this printer; false when the print system has none of that name.
// Needs the application object.
bool printToPrinter(const std::string& name);

// Whether standard error is a terminal that a progress line may rewrite.
bool standardErrorIsTerminal();

} // namespace rt
