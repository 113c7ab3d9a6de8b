#pragma once
// Program end and program stop.

#include "runtime/threads/threads.h"

#include <string>

namespace rt {

// Thrown by stop(): unwinds the whole procedure thread; the runtime then
// shows the stop text, writes it to standard error and ends the program.
class ProgramStop {
public:
    ProgramStop(int exitCode, std::string text) : exitCode_(exitCode), text_(std::move(text)) {}
    int exitCode() const { return exitCode_; }
    const std::string& text() const { return text_; }

private:
    int exitCode_;
    std::string text_;
};

[[noreturn]] void stop(int exitCode, std::string text);

// Runs the program's main procedure on the program's first thread and
// returns the exit code: 0 when it returned, the stop's code after a stop.
// Needs the application object (see application.h).
int run(Procedure main);

} // namespace rt
