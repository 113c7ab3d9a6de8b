#pragma once
// Long work outside the print runs (an import, an export) done a step at
// each tick of its progress window's timer, until it is done or the user
// cancels it with Cancel or the close box; the window shows how many of
// the total are done.
//
//   const bool closingDown = co_await reports::withProgress(
//       defs::IMPORTADDRESSES_PROGRESSWINDOW, "Importing addresses",
//       {[&] { return importer.step(), !importer.finished(); }, [&] { importer.cancel(); },
//        [&] { return importer.done(); }, importer.total()});

#include "runtime/threads/task.h"
#include "runtime/windows/definitions.h"

#include <functional>
#include <string>

namespace reports {

struct SteppedWork {
    std::function<bool()> step;   // whether work is left after it
    std::function<void()> cancel; // also called once the work is done: then it does nothing
    std::function<long()> done;
    long total = 0;
};

// Whether the frame is closing down. The work's functions may refer to
// the caller's frame, which awaits this at once.
rt::Task<bool> withProgress(const rt::WindowDefinition& definition, std::string what, SteppedWork work);

} // namespace reports
