#pragma once
// A text of the procedures' own in a section of the frame's status bar,
// shown until another replaces it:
//
//   rt::setStatusText(rt::STATUS_CHOICE, "214 of 5,000 addresses: PLZ 80000–81999");
//
// A section too narrow for it shows its beginning: the text says what
// matters most first.

#include <string>

namespace rt {

// The second section: what the runs print, when not every address.
inline constexpr int STATUS_CHOICE = 2;

// Sections from 1; nothing while the frame is not open.
void setStatusText(int section, const std::string& text);
std::string statusText(int section);

} // namespace rt
