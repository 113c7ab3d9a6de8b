/*
 * Connects a coroutine's frame, its outcome and the coroutine awaiting it. Awaiting stores the
 * awaiting handle in the promise and transfers control into the task; the final suspension
 * transfers it back, and await_resume then takes the value or rethrows the exception. The Task
 * owns the frame and destroys it, so it must outlive the run of its procedure.
 */
#pragma once
// Task<T>: the coroutine type of every procedure. A task starts when it is
// awaited (or when the scheduler starts it as the root of a procedure
// thread); when it ends, the awaiting coroutine goes on at once.

#include <coroutine>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace rt {

template <class T = void>
class Task;

namespace detail {

struct PromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    // The body does not run before the first resume, which leaves time to set the continuation.
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        // Being never ready keeps the frame suspended at its end, so that done() can be asked and
        // the outcome read until the Task destroys it.
        bool await_ready() noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> done) noexcept
        {
            auto next = done.promise().continuation;
            // A root has no continuation; the no-op coroutine hands control back to whoever called
            // resume().
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    // Keeps the failure for take() or rethrowIfFailed() instead of letting it leave through
    // resume().
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class T>
struct Promise : PromiseBase {
    // Stays empty until co_return, so T needs no default constructor.
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <class U>
    void return_value(U&& result) { value.emplace(std::forward<U>(result)); }
    T take()
    {
        if (error)
            std::rethrow_exception(error);
        // Moves the value out, so a result is meant to be taken once.
        return std::move(*value);
    }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void take()
    {
        if (error)
            std::rethrow_exception(error);
    }
};

} // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle handle) : handle_(handle) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept
    {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    // An empty task counts as ready, so await_suspend never touches a missing promise and
    // await_resume reports the error.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept
    {
        // Must be set before the handle is returned, since the task may run to its end at once and
        // look for it.
        handle_.promise().continuation = awaiting;
        return handle_;
    }
    T await_resume()
    {
        if (!handle_)
            throw std::logic_error("a task without a procedure was awaited");
        return handle_.promise().take();
    }

    // For the scheduler, which runs a task as the root of a procedure thread.
    Handle handle() const noexcept { return handle_; }
    bool done() const noexcept { return !handle_ || handle_.done(); }
    void rethrowIfFailed() const
    {
        // Reads the error without starting or changing the task, so it suits a root that nobody
        // awaits.
        if (handle_ && handle_.promise().error)
            std::rethrow_exception(handle_.promise().error);
    }

private:
    void reset()
    {
        // Destroying a suspended frame also destroys its locals, among them tasks it is awaiting,
        // so the whole chain below goes with it.
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() noexcept
{
    // Defined down here because it needs the complete Task type.
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept
{
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
} // namespace detail

} // namespace rt
