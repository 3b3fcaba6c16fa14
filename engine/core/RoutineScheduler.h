#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;

// Owns every running routine of a runtime and resumes each in the frame step its wait names.
// Walks snapshots, so routines may start or stop routines (themselves included) while resumed.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineHandle start(Component& owner, std::string name, Routine routine);
    void stop(const Component& owner, const std::string& name);
    void stop(RoutineHandle handle);
    void stopAll(const Component& owner);
    bool running(RoutineHandle handle) const;
    size_t count() const;

    // Resume routines whose wait is one of the given kinds and is satisfied.
    void resumeFrameWaits();   // seconds, real seconds, next frame, until
    void resumeEndOfFrame();
    void resumePhysicsStep();
    void collect();            // free finished and stopped routines

private:
    struct Entry {
        Component* owner = nullptr;
        LivenessPtr ownerLiveness;
        std::string name;
        Routine::Handle handle;
        unsigned long long id = 0;
        bool running = false;
        bool finished = false;
    };
    void resume(Entry& e);
    template <class Pred>
    void resumeWhere(Pred pred);
    void finish(Entry& e);

    std::vector<std::unique_ptr<Entry>> entries_;
    unsigned long long nextId_ = 1;
};

}  // namespace engine
