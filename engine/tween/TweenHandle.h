#pragma once
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenState.h"

namespace engine {

class SceneObject;

// A weak handle to one tween, returned by the Tween functions for fluent set-up:
//   Tween::move(t, to, 1).setEase(Ease::OutBack).setDelay(0.2f).onComplete([] { ... });
// Settings are meant for the frame the tween is made in; once it has finished (or was dropped) every
// call does nothing.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenState> state) : state_(std::move(state)) {}

    TweenHandle& setEase(Ease ease);
    TweenHandle& setDelay(float seconds);
    TweenHandle& onComplete(std::function<void()> callback);
    // True: real (unscaled) time, unaffected by the time scale. Default false: game time.
    TweenHandle& setUpdate(bool realTime);
    // The end value is an offset from the start value taken when the tween starts.
    TweenHandle& setRelative(bool relative = true);
    // The tween also ends silently when `object` is destroyed.
    TweenHandle& setLink(const SceneObject& object);

    void kill();      // ends without setting the end value or calling back
    void complete();  // jumps to the end value and calls back
    void pause();
    void play();

    bool isActive() const;   // not yet finished and its target alive
    bool isPlaying() const;  // active and not paused
    float duration() const;

private:
    std::shared_ptr<TweenState> live() const;
    std::weak_ptr<TweenState> state_;
};

}  // namespace engine
