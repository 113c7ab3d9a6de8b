#pragma once
// IMPORTADDRESSES: a file of addresses dropped on the frame or chosen in a
// file dialog, looked at in the import window and then added to the
// address file, with a progress window for long imports.
//
//   importing::requestImport(window.droppedFile()); // or {}: the user chooses
//   rt::start(importing::IMPORTADDRESSES, stackSize);

#include "runtime/threads/task.h"

#include <string>

namespace importing {

// The file the next IMPORTADDRESSES to start imports; each start takes
// the oldest file asked for. An empty path asks the user for the file.
void requestImport(std::string path);

// Started on a procedure thread of its own; several may be open at once.
rt::Task<> IMPORTADDRESSES();

} // namespace importing
