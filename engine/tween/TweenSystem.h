#pragma once
#include <memory>
#include <vector>

#include "engine/core/RuntimeSystem.h"
#include "engine/tween/TweenState.h"

namespace engine {

class Runtime;

// Runs the tweens of a runtime in step 9 of the frame (Runtime::frame), in creation order. A tween
// counts time from the frame it was created in: it first advances in the next frame's step 9, by game
// time (scaled) or, when marked, real time; its delay passes first, then its start value is taken.
// On the last step it sets the exact end value and then calls its completion callback, once.
// Tweens created inside a callback first advance in the next frame. A tween whose target (or link)
// was destroyed is dropped without setting a value or calling back. Reach it with
// Runtime::system<TweenSystem>() or through the Tween functions.
class TweenSystem : public RuntimeSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::TweenSystem;

    explicit TweenSystem(Runtime& runtime) : runtime_(runtime) {}

    std::shared_ptr<TweenState> add(std::shared_ptr<TweenState> state);

    // All tweens of a target (see TweenState::target). Each returns how many it reached.
    int killAll(const void* target);
    // Jumps each to its end value and calls its completion callback, in creation order. Tweens the
    // callbacks start are left running.
    int completeAll(const void* target);
    int pauseAll(const void* target);
    int playAll(const void* target);
    int count(const void* target) const;  // running or paused, not yet finished
    int activeCount() const;

    // Ends one tween at its end value, with its callback (Tween handles' complete()).
    static void completeNow(TweenState& state);

    void advanceTweens(float dt, float unscaledDt) override;

private:
    template <class F>
    int forTarget(const void* target, F&& f);

    Runtime& runtime_;
    std::vector<std::shared_ptr<TweenState>> tweens_;
    unsigned long long nextId_ = 1;
};

}  // namespace engine
