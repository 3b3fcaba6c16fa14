/*
 * Keeps started routines as entries and drives them through their coroutine handles. start takes
 * over the coroutine and runs its first step; later the frame calls the resume functions, which
 * test the wait stored in each promise. Stopping or ending only marks an entry finished and frees
 * its coroutine, while the entry itself stays in the list until collect, so walks in progress keep
 * valid pointers.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e->handle) e->handle.destroy();
}

RoutineHandle RoutineScheduler::start(Component& owner, std::string name, Routine routine) {
    // From here the scheduler owns the coroutine, so the refusal below has to destroy it by hand.
    Routine::Handle h = routine.release();
    if (!h) return {};
    if (!owner.sceneObject().activeInHierarchy()) {
        Log::warning("Routine couldn't be started because the object '" + owner.sceneObject().name() +
                     "' is inactive");
        h.destroy();
        return {};
    }
    auto entry = std::make_unique<Entry>();
    entry->owner = &owner;
    entry->ownerLiveness = owner.liveness();
    entry->name = std::move(name);
    entry->handle = h;
    entry->id = nextId_++;
    // Entries live on the heap, so this reference survives when the first step starts more
    // routines and the vector grows.
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    RoutineHandle handle{e.id};
    resume(e);
    return handle;
}

void RoutineScheduler::finish(Entry& e) {
    e.finished = true;
    // A routine that stops itself is still executing, and its frame can't be destroyed under it.
    // It is only marked here; resume calls finish again once it has suspended.
    if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
}

void RoutineScheduler::resume(Entry& e) {
    if (e.finished || !e.handle) return;
    e.running = true;
    e.handle.resume();
    e.running = false;
    if (e.handle.done()) {
        if (auto failure = e.handle.promise().failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& ex) {
                Log::error("Routine '" + e.name + "' of " + e.owner->typeName() + " failed: " + ex.what());
            } catch (...) {
                Log::error("Routine '" + e.name + "' of " + e.owner->typeName() + " failed");
            }
        }
        e.finished = true;
    }
    if (e.finished) finish(e);
}

void RoutineScheduler::stop(const Component& owner, const std::string& name) {
    for (auto& e : entries_)
        if (!e->finished && e->owner == &owner && e->name == name) finish(*e);
}

void RoutineScheduler::stop(RoutineHandle handle) {
    for (auto& e : entries_)
        if (e->id == handle.id && !e->finished) finish(*e);
}

void RoutineScheduler::stopAll(const Component& owner) {
    for (auto& e : entries_)
        if (!e->finished && e->owner == &owner) finish(*e);
}

bool RoutineScheduler::running(RoutineHandle handle) const {
    for (auto& e : entries_)
        if (e->id == handle.id) return !e->finished;
    // Collected entries are no longer listed, so an unknown id means the routine has ended.
    return false;
}

size_t RoutineScheduler::count() const {
    size_t n = 0;
    for (auto& e : entries_) n += e->finished ? 0 : 1;
    return n;
}

template <class Pred>
void RoutineScheduler::resumeWhere(Pred pred) {
    // Routines started during this walk are appended and wait for the next walk.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry* e = entries_[i].get();
        // A running entry is one further up the call stack; resuming a coroutine that isn't
        // suspended is undefined.
        if (e->finished || !e->handle || e->running) continue;
        // Owners can be destroyed without their routines having been stopped; the liveness test
        // catches that before any owner code runs.
        if (!e->ownerLiveness->alive) {
            finish(*e);
            continue;
        }
        if (pred(e->handle.promise().wait)) resume(*e);
    }
}

void RoutineScheduler::resumeFrameWaits() {
    const TimeState* t = Time::current();
    if (!t) return;
    resumeWhere([t](const RoutineWait& w) {
        // A wait begun in frame 7 is first tested in frame 8, even if its time has already been
        // reached.
        if (t->frameCount <= w.frame) return false;
        switch (w.kind) {
            case RoutineWait::Kind::Seconds: return t->time >= w.until;
            case RoutineWait::Kind::RealSeconds: return t->unscaledTime >= w.until;
            case RoutineWait::Kind::NextFrame: return true;
            case RoutineWait::Kind::Until: return !w.predicate || w.predicate();
            default: return false;
        }
    });
}

void RoutineScheduler::resumeEndOfFrame() {
    resumeWhere([](const RoutineWait& w) { return w.kind == RoutineWait::Kind::EndOfFrame; });
}

void RoutineScheduler::resumePhysicsStep() {
    resumeWhere([](const RoutineWait& w) { return w.kind == RoutineWait::Kind::PhysicsStep; });
}

void RoutineScheduler::collect() {
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->finished && !e->running; });
}

}  // namespace engine
