#pragma once
// Opening the address file, and the usage protocol by which procedures
// share the one open file: the first that needs it opens it, the last one
// to leave closes it.

#include "runtime/files/keyed_file.h"
#include "runtime/threads/task.h"

#include <cstdint>

namespace data {

// The number of procedures using the address file now; 0 while it is closed.
extern std::int32_t ADRUSECOUNT;

// Opens the address file, creating it when it is missing and the flags allow
// it, and offers to rebuild damaged keys. Returns only with the file open;
// in every other case it stops the program after a standard message.
//   noCreate    nonzero: a missing file is not created
//   create      1: a missing file is created
//   accessMode  the access value when sharedMode is 0
//   sharedMode  nonzero: read and write, others may read and write too
rt::Task<> OPENADRFILE(int noCreate, int create, int accessMode, int sharedMode);

// How OPENADRFILE opens the file: the file services' open. A test puts its
// own in here only where no real file fails on cue: the open right after a
// successful create or rebuild, and the moment between an open that finds
// no file and the create, in which another workstation may make it.
using FileOpener = void (*)(const rt::FileDeclaration& file, int accessValue);
extern FileOpener openAdrFileBy;

// At a procedure's entry: opens the file if nobody uses it yet, then counts
// the procedure in. At its exit: counts it out, and closes the file when it
// was the last. Each is one step that no other procedure thread interleaves
// with, even while the open waits for an answer.
rt::Task<> borrowAdrFile();
rt::Task<> giveBackAdrFile();

} // namespace data
