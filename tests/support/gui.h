#pragma once
// Helpers for tests that drive real widgets: waiting for a condition while
// the event loop runs, finding windows, answering message boxes.

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Runs the event loop until the condition holds or the time is up; returns
// whether it held.
bool waitUntil(const std::function<bool()>& condition, int milliseconds = 5000);

// Lets the event loop run for a while, for things that must not happen.
void settle(int milliseconds = 100);

// A visible top-level widget by object name, or nullptr.
QWidget* visibleWindow(const QString& objectName);

// The visible message boxes, oldest first.
std::vector<QMessageBox*> messageBoxes();

// The box's button for one of the runtime's button codes, and back.
QMessageBox::StandardButton standardButtonFor(int buttonCode);
int buttonCodeOf(QMessageBox::StandardButton button);

// Waits for a message box whose text contains the given text (any box when
// empty) and presses the button with the runtime's code (rt::button::...).
// Returns false when no such box came.
bool answerMessageBox(int buttonCode, const std::string& containing = {}, int milliseconds = 5000);

} // namespace testing_support
