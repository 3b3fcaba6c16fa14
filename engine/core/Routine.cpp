/*
 * Builds the awaiters that routines suspend on. Each factory describes its wait in a RoutineWait;
 * when the routine suspends, that wait is stamped with the frame and moved into the coroutine's
 * promise, where the scheduler reads it.
 */
#include "engine/core/Routine.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
const TimeState& clocks() {
    static TimeState idle;
    return Time::current() ? *Time::current() : idle;
}
WaitAwaiter make(RoutineWait::Kind kind, double until = 0, std::function<bool()> pred = {}) {
    WaitAwaiter a;
    a.wait.kind = kind;
    a.wait.until = until;
    a.wait.predicate = std::move(pred);
    return a;
}
}  // namespace

void WaitAwaiter::await_suspend(Routine::Handle h) {
    wait.frame = clocks().frameCount;
    h.promise().wait = std::move(wait);
}

// The deadline is fixed at the call: at time 10, waitSeconds(2) is due once time reaches 12.
WaitAwaiter waitSeconds(double seconds) { return make(RoutineWait::Kind::Seconds, clocks().time + seconds); }
WaitAwaiter waitRealSeconds(double seconds) {
    return make(RoutineWait::Kind::RealSeconds, clocks().unscaledTime + seconds);
}
WaitAwaiter nextFrame() { return make(RoutineWait::Kind::NextFrame); }
WaitAwaiter endOfFrame() { return make(RoutineWait::Kind::EndOfFrame); }
WaitAwaiter nextPhysicsStep() { return make(RoutineWait::Kind::PhysicsStep); }
WaitAwaiter waitUntil(std::function<bool()> predicate) {
    return make(RoutineWait::Kind::Until, 0, std::move(predicate));
}
WaitAwaiter waitWhile(std::function<bool()> predicate) {
    return waitUntil([p = std::move(predicate)] { return !p(); });
}
WaitAwaiter operator co_await(RoutineHandle handle) {
    Runtime* rt = Runtime::currentOrNull();
    // Polled like any other predicate. Ids that have ended or are unknown count as not running, so
    // awaiting them doesn't hang.
    return waitUntil([rt, handle] { return !rt || !rt->routines().running(handle); });
}

}  // namespace engine
