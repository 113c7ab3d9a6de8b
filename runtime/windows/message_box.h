#pragma once
// Message boxes: the calling procedure thread waits for the answer, the
// code of the button pressed; other threads go on meanwhile.
//
//   int answer = co_await rt::message(text, caption, rt::Icon::Question,
//                                     rt::button::YES | rt::button::NO, rt::button::YES);

#include "runtime/windows/events.h"

#include <coroutine>
#include <memory>
#include <string>

namespace rt {

class WindowImpl;

class MessageAwaiter {
public:
    MessageAwaiter(std::string text, std::string caption, Icon icon, int buttons, int defaultButton);
    MessageAwaiter(MessageAwaiter&&) = delete;
    ~MessageAwaiter();

    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> waiting);
    int await_resume() const { return answer_; }

private:
    std::string text_;
    std::string caption_;
    Icon icon_;
    int buttons_;
    int default_;
    int answer_ = 0;
    struct Shown; // the box while it is open
    std::unique_ptr<Shown> shown_;
};

inline MessageAwaiter message(std::string text, std::string caption, Icon icon, int buttons,
                              int defaultButton)
{
    return MessageAwaiter(std::move(text), std::move(caption), icon, buttons, defaultButton);
}

// The mouse cursor of the whole application: busy while any procedure
// thread asks for it (a thread's last request counts, busy or normal; a
// thread that ends asks for nothing).
void setCursor(Cursor cursor);

} // namespace rt
