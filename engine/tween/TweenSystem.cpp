/*
 * Owns the running tweens and moves them forward once per advanceTweens call. An added state waits
 * out its creation frame and its delay, then begin takes the start value and apply receives
 * progress until completeNow ends it. The finished flag is the shared signal: handles, the
 * per-target calls and completion set it, and the entry leaves the list only in the sweep that
 * ends advanceTweens.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace engine {

std::shared_ptr<TweenState> TweenSystem::add(std::shared_ptr<TweenState> state) {
    state->id = nextId_++;
    state->createdFrame = runtime_.timeState().frameCount;
    tweens_.push_back(state);
    return state;
}

void TweenSystem::completeNow(TweenState& s) {
    if (s.finished) return;
    s.finished = true;
    if (!s.targetAlive()) return;
    // A tween completed during its delay has no start value yet, so begin must run before apply.
    if (!s.started) {
        s.started = true;
        if (s.begin) s.begin(s);
    }
    if (s.apply) s.apply(s, 1.0f);
    // The callback may start tweens, kill others or complete this target again: all safe, since this
    // one is already finished.
    if (s.onComplete) {
        auto callback = std::move(s.onComplete);
        s.onComplete = nullptr;
        callback();
    }
}

template <class F>
int TweenSystem::forTarget(const void* target, F&& f) {
    if (!target) return 0;
    // Matches are copied out first because a completion callback may add to tweens_, which would
    // invalidate an iteration over it.
    std::vector<std::shared_ptr<TweenState>> matching;
    for (auto& s : tweens_)
        if (s->target == target && !s->finished) matching.push_back(s);
    for (auto& s : matching) f(*s);
    return static_cast<int>(matching.size());
}

int TweenSystem::killAll(const void* target) {
    return forTarget(target, [](TweenState& s) { s.finished = true; });
}

int TweenSystem::completeAll(const void* target) {
    return forTarget(target, [](TweenState& s) { completeNow(s); });
}

int TweenSystem::pauseAll(const void* target) {
    return forTarget(target, [](TweenState& s) { s.paused = true; });
}

int TweenSystem::playAll(const void* target) {
    return forTarget(target, [](TweenState& s) { s.paused = false; });
}

int TweenSystem::count(const void* target) const {
    int n = 0;
    for (auto& s : tweens_)
        if (s->target == target && !s->finished && s->targetAlive()) ++n;
    return n;
}

int TweenSystem::activeCount() const {
    int n = 0;
    for (auto& s : tweens_)
        if (!s->finished && s->targetAlive()) ++n;
    return n;
}

void TweenSystem::advanceTweens(float dt, float unscaledDt) {
    const long long frame = runtime_.timeState().frameCount;
    // Callbacks append to the list: walk only what existed before, by index, holding each entry.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<TweenState> s = tweens_[i];
        if (s->finished) continue;
        if (!s->targetAlive()) {
            s->finished = true;
            continue;
        }
        // Skipping before the time is added means a pause also holds up the delay.
        if (s->paused || s->createdFrame == frame) continue;
        s->elapsed += s->unscaled ? unscaledDt : dt;
        if (!s->started) {
            if (s->elapsed + 1e-6 < s->delay) continue;
            s->started = true;
            if (s->begin) s->begin(*s);
        }
        // Time beyond the delay counts towards the run: with delay 0.2 and elapsed 0.25 the first
        // progress is taken at 0.05 s.
        const double run = s->elapsed - s->delay;
        if (s->duration <= 0 || run + 1e-5 >= s->duration) {
            completeNow(*s);
            continue;
        }
        const float p = static_cast<float>(std::clamp(run / s->duration, 0.0, 1.0));
        if (s->apply) s->apply(*s, s->eased ? evaluateEase(s->ease, p) : p);
    }
    // Erasing waits until the walk is over, since removing entries earlier would shift the indexes
    // it relies on.
    std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& s) { return s->finished; });
}

}  // namespace engine
