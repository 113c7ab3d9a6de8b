#pragma once
// Procedure threads: each is a root coroutine on the one GUI thread with a
// context of its own (record buffers, key positions, file error state).
// One procedure thread runs at a time; another runs only while it waits.

#include "runtime/threads/task.h"

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>

namespace rt {

using Procedure = Task<> (*)();

// What belongs to one procedure thread alone. The scheduler makes a thread's
// context current whenever that thread runs; outside any procedure thread
// (start-up, tests) the program's base context is current.
class ThreadContext {
public:
    ThreadContext() = default;
    ThreadContext(const ThreadContext&) = delete;
    ThreadContext& operator=(const ThreadContext&) = delete;

    template <class T>
    T& slot(const void* key)
    {
        // A read of the file asks for several slots; each is found in the
        // map once and then where it was put last, slots staying as long
        // as the context.
        const std::uint64_t spread = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15u;
        Found& found = found_[spread >> (64 - FOUND_BITS)];
        if (found.key != key) {
            auto& entry = slots_[key];
            if (!entry)
                entry = std::make_unique<Slot<T>>();
            found = {key, entry.get()};
        }
        return static_cast<Slot<T>&>(*found.slot).value;
    }

private:
    struct SlotBase {
        virtual ~SlotBase() = default;
    };
    template <class T>
    struct Slot : SlotBase {
        T value{};
    };
    struct Found {
        const void* key = nullptr;
        SlotBase* slot = nullptr;
    };
    static constexpr int FOUND_BITS = 5;
    std::unordered_map<const void*, std::unique_ptr<SlotBase>> slots_;
    Found found_[std::size_t{1} << FOUND_BITS];
};

ThreadContext& currentContext();

// Makes a context current for as long as it lives, then puts back the one
// that was current before.
class ContextScope {
public:
    explicit ContextScope(ThreadContext& context);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ThreadContext* previous_;
};

// A variable of which every procedure thread has its own copy.
template <class T>
class PerThread {
public:
    T& get() { return currentContext().slot<T>(this); }
    T* operator->() { return &get(); }
    T& operator*() { return get(); }
};

// Starts a procedure on a new procedure thread. It begins at the next turn
// of the event loop; the caller goes on at once. The stack size is accepted
// for the callers' sake: a coroutine frame needs no stack of its own.
void start(Procedure procedure, int stackSize);

// A lock that a procedure thread may hold across a wait: a second thread
// that wants it waits its turn.
class Lock {
public:
    class Guard {
    public:
        explicit Guard(Lock* lock) : lock_(lock) {}
        Guard(Guard&& other) noexcept : lock_(other.lock_) { other.lock_ = nullptr; }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        Guard& operator=(Guard&&) = delete;
        ~Guard()
        {
            if (lock_)
                lock_->release();
        }

    private:
        Lock* lock_;
    };

    class Awaiter {
    public:
        explicit Awaiter(Lock& lock) : lock_(lock) {}
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        ~Awaiter();
        bool await_ready();
        void await_suspend(std::coroutine_handle<> waiting);
        Guard await_resume()
        {
            handed_ = false; // the guard holds it from now on
            return Guard(&lock_);
        }

    private:
        friend class Lock;
        Lock& lock_;
        std::coroutine_handle<> waiting_;
        int thread_ = 0;
        bool queued_ = false;
        bool handed_ = false; // the lock passed to it while it waited
    };

    Awaiter acquire() { return Awaiter(*this); }
    bool held() const { return held_; }

private:
    void release();
    bool held_ = false;
    std::deque<Awaiter*> waiters_;
};

} // namespace rt
