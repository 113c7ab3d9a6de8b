#pragma once
// Helpers for tests that drive real widgets: waiting for a condition while
// the event loop runs, finding windows, answering message boxes.

#include <QMessageBox>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class WindowImpl;
}

namespace testing_support {

// Runs the event loop until the condition holds or the time is up; returns
// whether it held.
bool waitUntil(const std::function<bool()>& condition, int milliseconds = 5000);

// Runs the event loop until everything posted to it so far has been
// handled (a call posted now has run): a step that the program took in
// answer to what the test did has been taken. False when that did not come
// about in time.
bool postedEventsHandled(int milliseconds = 5000);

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

// Waits for a file dialog and answers it as the user does: types the
// file's path into its name entry and presses Enter; an empty path presses
// Escape. Returns the dialog's caption, empty when no dialog came.
std::string answerFileDialog(const std::string& path, int milliseconds = 5000);

// Whether every open window's procedure waits for its next event with
// none queued, or for a window or message box of its thread that blocks
// it: what the user did so far has been handled.
bool windowsSettled(int milliseconds = 5000);
// ... that window's procedure, of the windows its thread has open.
bool windowSettled(const rt::WindowImpl& window, int milliseconds = 5000);

// Local files as a file manager drags them.
std::unique_ptr<QMimeData> localFiles(const QStringList& paths);

// Drags the data into the top-level window at the middle of a widget, as
// the platform delivers a drag, and drops it there when it is taken.
// Whether the drag and the drop were taken.
bool dragAndDrop(QWidget* over, const QMimeData& data);

} // namespace testing_support
