// The scheduler: procedure threads as root coroutines, resumed from the top
// of the Qt event loop.

#include "runtime/threads/scheduler.h"
#include "runtime/threads/program.h"
#include "runtime/threads/stop_notice.h"
#include "runtime/threads/thread_hooks.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

#include <algorithm>
#include <functional>
#include <iterator>
#include <iostream>
#include <map>
#include <vector>

namespace rt {

namespace {

struct ProcedureThread {
    int id = 0;
    ThreadContext context;
    Task<> root;
};

struct SchedulerState {
    ThreadContext baseContext;
    ThreadContext* current = &baseContext;
    int currentThread = 0;
    int nextId = 1;
    int firstThread = 0;
    std::map<int, std::unique_ptr<ProcedureThread>> threads;
    bool ended = false;
    bool stopping = false;
    int exitCode = 0;
    std::function<void()> onEnded;
};

SchedulerState& state()
{
    // Never destroyed: static objects of other parts (a program's own, or
    // the file services') may still reach a thread context at exit.
    static SchedulerState* const instance = new SchedulerState;
    return *instance;
}

void endProgramWith(int code)
{
    auto& s = state();
    if (s.ended)
        return;
    s.ended = true;
    s.exitCode = code;
    if (s.onEnded)
        s.onEnded();
}

// A thread that ends by a failure of its own ends the program after the
// failure has been shown; only the first failure is shown.
void stopProgram(int code, const std::string& text)
{
    auto& s = state();
    if (s.stopping)
        return;
    s.stopping = true;
    std::cerr << text << std::endl;
    showStopNotice(text, [code] { endProgramWith(code); });
}

void finishThread(ProcedureThread& thread)
{
    auto& s = state();
    const int id = thread.id;
    bool stopped = true;
    try {
        thread.root.rethrowIfFailed();
        stopped = false;
    } catch (const ProgramStop& stop) {
        stopProgram(stop.exitCode(), stop.text());
    } catch (const std::exception& failure) {
        stopProgram(1, std::string("Internal error: ") + failure.what());
    } catch (...) {
        stopProgram(1, "Internal error: a procedure ended by an unknown failure");
    }
    s.threads.erase(id);
    scheduler::threadEnded(id);
    if (id == s.firstThread && !stopped && !s.stopping)
        endProgramWith(0);
}

void resumeNow(int id, std::coroutine_handle<> waiting)
{
    auto& s = state();
    auto found = s.threads.find(id);
    if (found == s.threads.end() || s.stopping || s.ended)
        return;
    ProcedureThread& thread = *found->second;
    ThreadContext* previousContext = s.current;
    const int previousThread = s.currentThread;
    s.current = &thread.context;
    s.currentThread = id;
    waiting.resume();
    scheduler::threadStopped();
    s.current = previousContext;
    s.currentThread = previousThread;
    if (thread.root.done())
        finishThread(thread);
}

int startThread(Procedure procedure)
{
    auto& s = state();
    auto thread = std::make_unique<ProcedureThread>();
    thread->id = s.nextId++;
    const int id = thread->id;
    {
        // The procedure's frame is made in the new thread's context, so that
        // nothing it captures belongs to the caller's.
        ContextScope scope(thread->context);
        thread->root = procedure();
    }
    auto handle = thread->root.handle();
    s.threads.emplace(id, std::move(thread));
    scheduler::resumeLater(id, handle);
    return id;
}

} // namespace

ThreadContext& currentContext()
{
    return *state().current;
}

ContextScope::ContextScope(ThreadContext& context) : previous_(state().current)
{
    state().current = &context;
}

ContextScope::~ContextScope()
{
    state().current = previous_;
}

void start(Procedure procedure, int /*stackSize*/)
{
    startThread(procedure);
}

[[noreturn]] void stop(int exitCode, std::string text)
{
    throw ProgramStop(exitCode, std::move(text));
}

Lock::Awaiter::~Awaiter()
{
    if (queued_)
        std::erase(lock_.waiters_, this);
    // Handed the lock but gone before it could take it: it passes on.
    if (handed_)
        lock_.release();
}

bool Lock::Awaiter::await_ready()
{
    if (lock_.held_)
        return false;
    lock_.held_ = true;
    return true;
}

void Lock::Awaiter::await_suspend(std::coroutine_handle<> waiting)
{
    waiting_ = waiting;
    thread_ = scheduler::currentThread();
    queued_ = true;
    lock_.waiters_.push_back(this);
}

void Lock::release()
{
    if (waiters_.empty()) {
        held_ = false;
        return;
    }
    // The lock passes straight to the next waiter; it stays held.
    Awaiter* next = waiters_.front();
    waiters_.pop_front();
    next->queued_ = false;
    next->handed_ = true;
    scheduler::resumeLater(next->thread_, next->waiting_);
}

namespace scheduler {

int currentThread()
{
    return state().currentThread;
}

void resumeLater(int thread, std::coroutine_handle<> waiting)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [thread, waiting] { resumeNow(thread, waiting); },
        Qt::QueuedConnection);
}

void beginProgram(Procedure main)
{
    auto& s = state();
    s.ended = false;
    s.stopping = false;
    s.exitCode = 0;
    s.firstThread = startThread(main);
}

bool programEnded()
{
    return state().ended;
}

int exitCode()
{
    return state().exitCode;
}

void endProgram()
{
    auto& s = state();
    // Frames of threads that still wait are destroyed here, the newest
    // first, so that the frame of the program's first thread goes last;
    // their windows close as their locals go.
    while (!s.threads.empty()) {
        auto node = s.threads.extract(std::prev(s.threads.end()));
        {
            ContextScope scope(node.mapped()->context);
            node.mapped().reset();
        }
        scheduler::threadEnded(node.key());
    }
    dismissStopNotice();
    s.ended = false;
    s.stopping = false;
    s.firstThread = 0;
}

} // namespace scheduler

int run(Procedure main)
{
    QEventLoop loop;
    state().onEnded = [&loop] { loop.exit(); };
    scheduler::beginProgram(main);
    if (!scheduler::programEnded())
        loop.exec();
    state().onEnded = nullptr;
    const int code = scheduler::exitCode();
    scheduler::endProgram();
    return code;
}

} // namespace rt
