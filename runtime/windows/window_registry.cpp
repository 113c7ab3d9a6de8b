// The window instances that exist, which of them are open, and blocking a
// thread's windows while something modal to them is shown.

#include "runtime/windows/window_impl.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QWindow>

#include <algorithm>

namespace rt {

namespace {
// Holds plain pointers without owning them; the constructor adds an entry and the destructor
// removes it.
std::vector<WindowImpl*>& registry()
{
    static std::vector<WindowImpl*> windows;
    return windows;
}
} // namespace

// Returns a fresh list in order of construction, so callers can loop over it while the registry
// itself changes.
std::vector<WindowImpl*> openWindows()
{
    std::vector<WindowImpl*> open;
    for (WindowImpl* window : registry())
        if (window->opened && !window->closed)
            open.push_back(window);
    return open;
}

WindowImpl* applicationFrame()
{
    for (WindowImpl* window : openWindows())
        if (window->definition.kind == WindowKind::ApplicationFrame)
            return window;
    return nullptr;
}

// Returns just the windows it blocked, so that unblockWindows can later undo these and no others.
std::vector<WindowImpl*> blockThreadWindows(int thread, const WindowImpl* except)
{
    std::vector<WindowImpl*> blocked;
    for (WindowImpl* window : openWindows()) {
        if (window->thread == thread && window != except) {
            window->block();
            blocked.push_back(window);
        }
    }
    return blocked;
}

// Looks each pointer up in the registry before using it, because a window may have been destroyed
// since it was blocked.
void unblockWindows(const std::vector<WindowImpl*>& windows)
{
    auto& all = registry();
    for (WindowImpl* window : windows)
        if (std::find(all.begin(), all.end(), window) != all.end())
            window->unblock();
}

// The last match in the registry wins, so a dialog stands over the thread's newest open window;
// without one, the application frame serves.
QWidget* standOver(QWidget* window, int thread)
{
    QWidget* over = nullptr;
    for (WindowImpl* open : openWindows())
        if (open->thread == thread && open->top && !open->definition.mdiChild && open->top != window)
            over = open->top;
    if (!over)
        if (WindowImpl* frame = applicationFrame())
            over = frame->top;
    if (!over || !over->windowHandle())
        return over;
    // A transient parent keeps the window above the other one and centres a
    // dialog on it, without owning it.
    window->winId();
    if (QWindow* handle = window->windowHandle())
        handle->setTransientParent(over->windowHandle());
    return over;
}

WindowImpl::WindowImpl(const WindowDefinition& definition_, int thread_)
    : definition(definition_), thread(thread_)
{
    registry().push_back(this);
}

// Leaves the registry first, so that the unblocking below passes over this window.
WindowImpl::~WindowImpl()
{
    std::erase(registry(), this);
    unblockWindows(blockedByMe);
    if (top)
        delete top.data();
}

// Blocks are counted: after two calls it takes two unblocks to enable the window. A frame loses
// only its menu bar, since disabling a Qt widget also disables everything inside it.
void WindowImpl::block()
{
    if (blocked++ > 0)
        return;
    if (frame)
        frame->menuBar()->setEnabled(false);
    else if (client)
        client->setEnabled(false);
}

// A surplus call at zero does nothing, which keeps the count from going negative.
void WindowImpl::unblock()
{
    if (blocked == 0 || --blocked > 0)
        return;
    if (frame)
        frame->menuBar()->setEnabled(true);
    else if (client)
        client->setEnabled(true);
}

} // namespace rt
