#pragma once
// An entry that offers to complete what is typed: the texts that begin
// with it, capitals aside, in a list below the entry; the one chosen goes
// into the entry and its variable as if typed. Called again, the list is
// replaced.
//
//   rt::offerCompletions(window, CITY, {"Berlin", "Dresden", "München"});

#include "runtime/windows/window.h"

#include <string>
#include <vector>

namespace rt {

void offerCompletions(Window& window, int equate, const std::vector<std::string>& texts);

} // namespace rt
