#pragma once
// The shape of window definitions: plain data that the runtime builds
// windows from. Positions and sizes are in dialog units.

#include <optional>
#include <string>
#include <vector>

namespace rt {

inline constexpr int DEFAULT = -1; // a position or size the system chooses

struct Color {
    int red = 0;
    int green = 0;
    int blue = 0;
};

struct FontSpec {
    std::string name; // empty: the platform's default font
    int size = 0;     // points; 0: the default size
    int weight = 0;   // 400 normal, 700 bold; 0: the default weight
    std::optional<Color> color;
};

struct Rect {
    int x = DEFAULT;
    int y = DEFAULT;
    int width = DEFAULT;
    int height = DEFAULT;
};

enum class ControlKind {
    Box,           // a rectangle, filled and/or framed
    FixedText,     // a text that the user cannot change
    Prompt,        // the label of the control that follows it
    Entry,         // a one-line input field with a text picture such as "s40"
    Button,        // a push button
    List,          // a list of rows with columns
    DisplayString, // a text shown from a variable
    Choice,        // a drop-down list of fixed choices, given in its text as "One|Two|Three"
    Check,         // a check box with its text beside it
    Drawing,       // a picture of a sheet the procedure binds (see drawing.h), named by its text
};

struct ControlDefinition {
    std::string equate; // as in "?ADR:NAME"; empty for an unnamed control
    ControlKind kind = ControlKind::FixedText;
    Rect at;
    std::string text; // the text, the picture of an entry or display string, or a list's column format
    std::string message; // shown in the status bar while the control has the focus
    std::optional<FontSpec> font;
    std::optional<Color> fill;      // boxes
    std::optional<Color> frameLine; // boxes
    bool defaultButton = false;
    bool gauge = false;   // a box whose width shows a share of its defined width
    bool centred = false; // a text centred in its width
    bool immediate = false; // an entry that raises the new-selection event at every change the user makes
};

// A control with the parts most controls need; the rest is set on it.
inline ControlDefinition control(std::string equate, ControlKind kind, std::string text, Rect at)
{
    ControlDefinition made;
    made.equate = std::move(equate);
    made.kind = kind;
    made.text = std::move(text);
    made.at = at;
    return made;
}

// Actions that the runtime carries out itself for a menu entry; the numbers
// are the stored codes of the actions.
enum class StandardAction {
    None = 0,
    Tile = 2,
    Cascade = 3,
    ArrangeIcons = 4,
    HelpContents = 5,
    HelpOnHelp = 6,
    HelpSearch = 7,
    Cut = 10,
    Copy = 11,
    Paste = 12,
    Close = 15,
    PrintSetup = 16,
};

struct MenuEntry {
    enum class Kind { Menu, Item, Separator };
    Kind kind = Kind::Item;
    std::string text;    // with "&" before the mnemonic
    std::string equate;  // empty: the entry has no equate
    std::string message; // shown in the status bar while the entry is highlighted
    StandardAction action = StandardAction::None;
    std::vector<MenuEntry> entries; // a menu's entries
};

enum class WindowKind {
    ApplicationFrame, // the multiple-document frame with menu bar and status bar
    Window,           // an ordinary window
};

struct WindowDefinition {
    std::string label; // the structure label, as "MAIN$APPFRAME"
    WindowKind kind = WindowKind::Window;
    std::string title;
    Rect at;
    std::optional<FontSpec> font;
    bool mdiChild = false; // an ordinary window that lives inside the frame
    int timer = 0;         // hundredths of a second between timer events; 0: none
    // Widths of the status-bar sections; DEFAULT takes the width left over.
    std::vector<int> statusBar;
    // The application frame takes a single local file dropped on it, or on
    // a window inside it, whatever its name, and reports the drop event: the
    // procedure looks at what the file holds.
    bool takesDroppedFile = false;
    // A window inside the frame whose list follows its size opens larger
    // where the frame has room: its list showing every column and this
    // many rows (0: at its defined size).
    int rowsShownAtOpening = 0;
    // The windows the frame makes room for the first time it opens, with
    // no size kept from an earlier run; its defined size is its least.
    std::vector<const WindowDefinition*> roomFor;
    std::vector<MenuEntry> menuBar;
    std::vector<ControlDefinition> controls;
};

} // namespace rt
