#pragma once
// The help window over the help pages that ship with the program (Qt
// resources under ":/help"). One help window serves the whole run.

namespace rt::help {

void showContents(); // the contents page: every window and menu of the program
void showSearch();   // a search over the help pages
void showHowToUse(); // how to use the help window

} // namespace rt::help
