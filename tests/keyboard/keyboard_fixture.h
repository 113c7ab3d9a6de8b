#pragma once
// The program's frame worked by keys alone, as a user without a mouse
// works it: every key goes where the keyboard's keys go (the open menu,
// else the control that has the focus), menus open by Alt and their
// letters, and a test fails when anything reached the program by the
// mouse.

#include "tests/reports/report_fixture.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <string>

class QFileDialog;
class QMessageBox;

namespace keyboard_testing {

// Counts what the mouse did anywhere in the program.
class MouseWatch : public QObject {
public:
    MouseWatch();
    ~MouseWatch() override;
    int events() const { return events_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int events_ = 0;
};

class KeyboardTest : public report_testing::FrameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A key where the keyboard sends it: to the open menu, else to the
    // control that has the focus, else to the active window.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void type(const QString& text);
    // Alt and the heading's letter open a menu of the frame, the entry's
    // letter chooses in it.
    void menu(Qt::Key heading, Qt::Key entry);
    // Waits for a window by its label, shown and waiting for the user.
    static QWidget* shown(const QString& label);
    // Waits until the control with that name has the focus.
    static bool focused(const QString& objectName);
    // Waits for a message box that says the text and presses its button
    // by its letter, or by Tab and Space where it has none.
    static bool answer(const std::string& containing, const QString& button);
    // Waits for a file dialog and types the path into it, then Enter.
    static std::string answerFileDialog(const std::filesystem::path& path);
    // The names the frame's first browse shows, and the one selected.
    std::vector<std::string> browsed() const;
    std::string selectedName() const;

private:
    std::unique_ptr<MouseWatch> mouse_;
};

} // namespace keyboard_testing
