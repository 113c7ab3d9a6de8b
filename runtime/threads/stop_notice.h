#pragma once
// The notice that tells the user why the program stops.

#include <functional>
#include <string>

namespace rt {

// Shows the stop text in a box of its own; once the user has read it (or
// the box is closed), `dismissed` runs.
void showStopNotice(const std::string& text, std::function<void()> dismissed);
void dismissStopNotice();

} // namespace rt
