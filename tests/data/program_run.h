#pragma once
// Runs a procedure as the program's first thread and answers the message
// boxes it shows, one answer per box in the order they come, recording
// what each box showed. A program stop's notice is recorded and dismissed.

#include "runtime/threads/threads.h"

#include <QMessageBox>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace data_testing {

struct SeenBox {
    std::string text;
    std::string caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

struct Answer {
    int button; // rt::button code
    // Runs while the box is still open, before it is answered.
    std::function<void(const SeenBox&)> whileShown = {};
};

struct ProgramRun {
    int exitCode = -1;
    std::vector<SeenBox> boxes;
    std::optional<std::string> stopText; // shown when the program stopped
    int unanswered = 0; // boxes that came after the answers ran out
};

ProgramRun runProgram(rt::Procedure procedure, std::vector<Answer> answers = {});


} // namespace data_testing
