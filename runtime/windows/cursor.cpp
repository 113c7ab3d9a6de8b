// The busy cursor, asked for per procedure thread: one thread's normal
// cursor does not end another's busy one (a browse step during a label
// run). Within a thread, busy is a state: one normal ends it.

#include "runtime/threads/scheduler.h"
#include "runtime/threads/thread_hooks.h"
#include "runtime/windows/message_box.h"

#include <QApplication>

#include <set>

namespace rt {

namespace {

// The procedure threads that ask for the busy cursor now.
std::set<int>& busyThreads()
{
    static auto* const threads = new std::set<int>;
    return *threads;
}

bool shownBusy = false;

void showWhatIsAsked()
{
    const bool busy = !busyThreads().empty();
    if (busy == shownBusy)
        return;
    shownBusy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void forgetThread(int thread)
{
    busyThreads().erase(thread);
    showWhatIsAsked();
}

} // namespace

void setCursor(Cursor cursor)
{
    scheduler::whenThreadEnds(forgetThread);
    const int thread = scheduler::currentThread();
    if (cursor == Cursor::Busy)
        busyThreads().insert(thread);
    else
        busyThreads().erase(thread);
    showWhatIsAsked();
}

} // namespace rt
