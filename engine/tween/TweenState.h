#pragma once
#include <functional>

#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

namespace engine {

// One running tween, owned by the TweenSystem; handles refer to it weakly.
struct TweenState {
    unsigned long long id = 0;
    const void* target = nullptr;  // what killAll / completeAll / pauseAll match; null for none
    LivenessPtr liveness;          // the target's; null when the tween outlives any object
    LivenessPtr link;              // a second object whose end also ends the tween silently
    float duration = 0;
    float delay = 0;
    double elapsed = 0;  // seconds since the tween's first advance, delay included
    Ease ease = Ease::OutQuad;
    bool eased = true;  // false: apply() receives linear progress (punches shape their own curve)
    bool unscaled = false;
    bool paused = false;
    bool relative = false;
    bool started = false;
    bool finished = false;
    long long createdFrame = 0;
    std::function<void(TweenState&)> begin;         // takes the start value once the delay has passed
    std::function<void(TweenState&, float)> apply;  // sets the value at (eased) progress 0..1
    std::function<void()> onComplete;

    bool targetAlive() const { return (!liveness || liveness->alive) && (!link || link->alive); }
};

}  // namespace engine
