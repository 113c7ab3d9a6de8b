// The event queue of a window and the accept loop with its end-of-
// iteration step: the default action of the event unless it was skipped.

#include "runtime/threads/scheduler.h"
#include "runtime/windows/window.h"
#include "runtime/windows/window_impl.h"

#include <algorithm>
#include <utility>

namespace rt {

void WindowImpl::enqueue(Event event, int equate, bool fromUser)
{
    if (closed || (fromUser && blocked > 0))
        return;
    // Like a timer of the platform, timer events do not pile up; nor do
    // the sizes a window passes through while the user drags its border.
    if (event == Event::Timer || event == Event::Resized)
        for (const Pending& pending : queue)
            if (pending.event == event && pending.equate == equate)
                return;
    queue.push_back({event, equate, 0, {}, {}});
    wakeIfWaiting();
}

void WindowImpl::enqueueKey(int equate, int keyCode, std::string character)
{
    if (closed || blocked > 0)
        return;
    queue.push_back({Event::AlertKey, equate, keyCode, std::move(character), {}});
    wakeIfWaiting();
}

void WindowImpl::enqueueDrop(std::string file)
{
    if (closed || blocked > 0)
        return;
    queue.push_back({Event::Drop, 0, 0, {}, std::move(file)});
    wakeIfWaiting();
}

bool WindowImpl::wakeIfWaiting()
{
    if (!waiting || queue.empty())
        return false;
    auto handle = std::exchange(waiting, {});
    scheduler::resumeLater(thread, handle);
    return true;
}

void WindowImpl::endIteration()
{
    if (!iterating)
        return;
    iterating = false;
    const bool skipped = std::exchange(skip, false);
    const Event event = currentEvent;
    if (skipped) {
        // A window that keeps itself open on close-down may still be on its
        // way to closing (a question answered with Yes saves first).
        if (event == Event::CloseDown)
            if (WindowImpl* frameWindow = applicationFrame(); frameWindow && frameWindow->closingDown)
                keptOpenOnCloseDown = true;
        return;
    }
    switch (event) {
    case Event::CloseWindow:
    case Event::CloseDown:
        if (definition.kind == WindowKind::ApplicationFrame) {
            std::vector<WindowImpl*> others;
            for (WindowImpl* window : openWindows())
                if (window != this)
                    others.push_back(window);
            if (others.empty()) {
                loopOver = true;
            } else {
                // Every other window is asked to close first; the frame
                // closes once the last of them has gone.
                closingDown = true;
                for (WindowImpl* window : others)
                    window->enqueue(Event::CloseDown, 0, false);
            }
        } else {
            loopOver = true;
        }
        break;
    case Event::Accepted: {
        auto item = menuItems.find(currentField);
        if (item != menuItems.end() && item->second.definition->action != StandardAction::None)
            performStandardAction(item->second.definition->action, *this);
        break;
    }
    default:
        break;
    }
}

bool Window::AcceptAwaiter::await_ready()
{
    window_.endIteration();
    return window_.loopOver || window_.closed;
}

// A window that kept itself open on close-down and now waits for what the
// user does next keeps the frame open: the close is given up, also by the
// windows that have not taken it yet.
void WindowImpl::waitsForTheUser()
{
    if (!std::exchange(keptOpenOnCloseDown, false))
        return;
    WindowImpl* frameWindow = applicationFrame();
    if (!frameWindow || !frameWindow->closingDown)
        return;
    frameWindow->closingDown = false;
    for (WindowImpl* window : openWindows()) {
        window->keptOpenOnCloseDown = false;
        std::erase_if(window->queue, [](const Pending& pending) { return pending.event == Event::CloseDown; });
    }
}

void Window::AcceptAwaiter::await_suspend(std::coroutine_handle<> waiting)
{
    if (window_.queue.empty())
        window_.waitsForTheUser();
    window_.waiting = waiting;
    // Even an event that is already queued is taken at the next turn of the
    // event loop, so that the screen and other threads are served between.
    window_.wakeIfWaiting();
}

bool Window::AcceptAwaiter::await_resume()
{
    if (window_.loopOver || window_.closed || window_.queue.empty())
        return false;
    const auto next = window_.queue.front();
    window_.queue.pop_front();
    window_.currentEvent = next.event;
    window_.currentField = next.equate;
    window_.currentKeyCode = next.keyCode;
    window_.currentCharacter = next.character;
    window_.currentFile = next.file;
    window_.iterating = true;
    window_.skip = false;
    return true;
}

Window::AcceptAwaiter Window::accept()
{
    return AcceptAwaiter(*impl_);
}

Event Window::event() const
{
    return impl_->currentEvent;
}

int Window::field() const
{
    return impl_->currentField;
}

int Window::keyCode() const
{
    return impl_->currentKeyCode;
}

std::string Window::keyChar() const
{
    return impl_->currentCharacter;
}

std::string Window::droppedFile() const
{
    return impl_->currentFile;
}

void Window::skipDefault()
{
    impl_->skip = true;
}

void Window::post(Event event, int equate)
{
    impl_->enqueue(event, equate, false);
}

} // namespace rt
