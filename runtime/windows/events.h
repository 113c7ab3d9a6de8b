#pragma once
// Event codes, control properties, message-box buttons and icons: the
// runtime's vocabulary, by name.

#include <string>
#include <variant>

namespace rt {

enum class Event : int {
    None = 0,
    Accepted = 1,
    NewSelection = 2,
    ScrollUp = 3,
    ScrollDown = 4,
    PageUp = 5,
    PageDown = 6,
    ScrollTop = 7,
    ScrollBottom = 8,
    AlertKey = 0x0F,
    Drop = 0x13, // a file dropped on the frame: see Window::droppedFile()
    ScrollDrag = 0x14,
    Resized = 0x15, // a list: the number of rows it can show changed with its window's size
    CloseWindow = 0x201,
    CloseDown = 0x202,
    OpenWindow = 0x203,
    GainFocus = 0x206,
    Timer = 0x20B,
    Completed = 0x225,
};

enum class Property {
    Text,       // a control's text; on equate 0 the window's title
    Width,      // dialog units
    FontName,
    FontSize,   // points
    FontWeight, // 400 normal, 700 bold
    Default,    // 1: the window's default button
    Disabled,   // 1: takes no input
    Hidden,     // 1: not shown
    Thumb,      // a list's vertical thumb, 0 to 100; read while a drag is reported: where it was dropped
    VisibleRows, // a list's rows that fit in its height (read only)
};

// Key codes of the alerted-key event.
namespace key {
inline constexpr int MOUSE_LEFT2 = 5; // a double click with the left button
inline constexpr int INSERT = 0x2D;
inline constexpr int DELETE = 0x2E;
inline constexpr int CTRL_ENTER = 0x20D;
inline constexpr int CHARACTER = 0x1000; // a printable character; see Window::keyChar()
} // namespace key

using PropertyValue = std::variant<int, std::string>;

// Message-box buttons; a box shows a set of them, or'ed together.
namespace button {
inline constexpr int OK = 1;
inline constexpr int YES = 2;
inline constexpr int NO = 4;
inline constexpr int RETRY = 16;
inline constexpr int CANCEL = 64;
} // namespace button

enum class Icon { None, Question, Exclamation };

enum class Cursor { Normal, Busy };

} // namespace rt
