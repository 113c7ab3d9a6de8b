#pragma once
// EXPORTADDRESSES: the addresses written to a CSV or vCard file for
// elsewhere, as File, Export Addresses... offers it.
//
//   rt::start(exporting::EXPORTADDRESSES, stackSize);

#include "runtime/threads/task.h"

namespace exporting {

// Started on a procedure thread of its own; several may be open at once.
rt::Task<> EXPORTADDRESSES();

} // namespace exporting
