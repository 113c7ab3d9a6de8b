#pragma once
// A window instance built from its definition, with its event loop.
//
//   rt::Window window(defs::INFO_WINDOW);
//   window.open();
//   while (co_await window.accept()) {
//       switch (window.event()) { ... }
//   }
//
// accept() first ends the previous iteration, carrying out the default
// action of its event unless skipDefault() was called, and then waits for
// the next event. It yields false once the loop is over.

#include "runtime/windows/definitions.h"
#include "runtime/windows/events.h"
#include "runtime/text/fixed_text.h"
#include "runtime/windows/list_rows.h"

#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class WindowImpl;
struct Drawing;

// A control bound to a variable of the procedure: an entry puts every
// keystroke it accepts into the variable, and an entry or a display string
// shows the variable when the window opens and at every redisplay; a list
// shows its queue's rows at every redisplay. A choice holds the text of the
// chosen entry in its variable, a check box 1 or 0 in its number; the
// user's change lands there first and then raises the accepted event of
// the control. What is bound must outlive the window.
struct Binding {
    Binding(int equate_, FixedText* variable_) : equate(equate_), variable(variable_) {}
    Binding(int equate_, const ListRows* rows_) : equate(equate_), rows(rows_) {}
    Binding(int equate_, std::int32_t* number_) : equate(equate_), number(number_) {}
    Binding(int equate_, const Drawing* drawing_) : equate(equate_), drawing(drawing_) {}
    int equate;
    FixedText* variable = nullptr;
    const ListRows* rows = nullptr;
    std::int32_t* number = nullptr;
    const Drawing* drawing = nullptr;
};

class Window {
public:
    explicit Window(const WindowDefinition& definition, std::vector<Binding> bindings = {});
    ~Window(); // releases the instance; an open window closes
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void open();
    void close();
    bool isOpen() const;

    class AcceptAwaiter {
    public:
        explicit AcceptAwaiter(WindowImpl& window) : window_(window) {}
        bool await_ready();
        void await_suspend(std::coroutine_handle<> waiting);
        bool await_resume();

    private:
        WindowImpl& window_;
    };
    AcceptAwaiter accept();

    Event event() const;
    int field() const; // equate the current event belongs to; 0 for the window
    void skipDefault();
    void post(Event event, int equate = 0);

    void set(int equate, Property property, PropertyValue value);
    PropertyValue get(int equate, Property property) const;
    int getInt(int equate, Property property) const;
    std::string getText(int equate, Property property) const;

    void display();          // redisplay every control
    void select(int equate); // give a control the focus
    void withdraw(int equate); // a control that is never offered: hidden, takes no input

    // Lists. The selected row is 0 while the list has no rows; selecting a
    // row beyond the last selects the last at the next redisplay.
    int selectedRow(int equate) const;
    void select(int equate, int row);
    // Keys that raise the alerted-key event on a control (key::...); every
    // printable character raises it too, with the key code key::CHARACTER.
    void alert(int equate, int keyCode);
    int keyCode() const;          // of the key that raised the current event
    std::string keyChar() const;  // its character; empty for other keys
    std::string droppedFile() const; // of the drop event: the file's full path
    // Accepts every entry into its variable, then delivers the completed
    // event to the window.
    void acceptAll();

    // The Qt side, for the runtime's own use (and its tests).
    WindowImpl& impl() { return *impl_; }

private:
    std::unique_ptr<WindowImpl> impl_;
};

// Windows opened from now on get their timer events as soon as their
// procedure waits, not at their definition's interval. For a program that
// nobody watches, where the interval would only keep a screen responsive.
void timersAtOnce(bool atOnce);

} // namespace rt
