#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// What a suspended routine waits for. The scheduler resumes it in the frame step of that kind.
struct RoutineWait {
    enum class Kind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, PhysicsStep, Until };
    Kind kind = Kind::None;
    double until = 0;            // game or real time to reach
    long long frame = 0;         // frame in which the wait began
    std::function<bool()> predicate;
};

// A timed routine: a coroutine returned by a component's member function and started with
// Component::startRoutine. It runs its first step inside the start call and then waits with
//   co_await waitSeconds(t) / waitRealSeconds(t) / nextFrame() / endOfFrame() / nextPhysicsStep() /
//   waitUntil(pred) / another routine's handle.
// A wait of 0 seconds still resumes on a later frame. The routine ends when it returns, when stopped,
// or when its owner's object is deactivated or destroyed; its locals are destroyed then.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr failure;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Identifies a started routine; co_await on it waits until that routine has ended.
struct RoutineHandle {
    unsigned long long id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

WaitAwaiter waitSeconds(double seconds);
WaitAwaiter waitRealSeconds(double seconds);
WaitAwaiter nextFrame();
WaitAwaiter endOfFrame();
WaitAwaiter nextPhysicsStep();
WaitAwaiter waitUntil(std::function<bool()> predicate);
WaitAwaiter waitWhile(std::function<bool()> predicate);
WaitAwaiter operator co_await(RoutineHandle handle);

}  // namespace engine
