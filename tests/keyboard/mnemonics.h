#pragma once
// The letters that Alt reaches things by in a window or a menu, as Qt
// takes them from the texts: what answers to each, what has none.

#include <QString>

#include <string>
#include <vector>

class QMenu;
class QWidget;

namespace keyboard_testing {

struct Letters {
    // Each letter that reaches more than one thing, with what it reaches:
    // "Alt+C: button "&Change", check "&Close up blank lines"".
    std::vector<std::string> clashes;
    // What no letter reaches, where one is wanted.
    std::vector<std::string> without;
};

// A window's visible buttons, check boxes, labels of other controls, group
// boxes and tabs, and the Alt keys of its own shortcuts. A window inside the frame shares the frame's keys: the
// menu headings answer to their letters there too.
Letters lettersOf(QWidget& window);

// A menu's entries: every one wants a letter of its own.
Letters lettersOf(QMenu& menu);

// "Alt+C: ..." lines, one a clash or a missing letter, for a failure.
std::string described(const Letters& letters);

} // namespace keyboard_testing
