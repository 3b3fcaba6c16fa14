/*
 * Turns fluent calls into writes on a tween state that the handle holds only weakly. Setters and
 * controls go through live(), which locks the state and yields null once the tween is finished or
 * released, so late calls do nothing. Most of them just store a value for
 * TweenSystem::advanceTweens to read later, while complete() runs the ending at once.
 */
#include "engine/tween/TweenHandle.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

std::shared_ptr<TweenState> TweenHandle::live() const {
    auto s = state_.lock();
    return s && !s->finished ? s : nullptr;
}

TweenHandle& TweenHandle::setEase(Ease ease) {
    if (auto s = live()) s->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::setDelay(float seconds) {
    // Ignored after the start: progress is elapsed minus delay, so a new delay would make a
    // running tween jump.
    if (auto s = live(); s && !s->started) s->delay = std::max(0.0f, seconds);
    return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> callback) {
    if (auto s = live()) s->onComplete = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::setUpdate(bool realTime) {
    if (auto s = live()) s->unscaled = realTime;
    return *this;
}

TweenHandle& TweenHandle::setRelative(bool relative) {
    if (auto s = live(); s && !s->started) s->relative = relative;
    return *this;
}

TweenHandle& TweenHandle::setLink(const SceneObject& object) {
    if (auto s = live()) s->link = object.liveness();
    return *this;
}

void TweenHandle::kill() {
    if (auto s = live()) s->finished = true;
}

void TweenHandle::complete() {
    if (auto s = live()) TweenSystem::completeNow(*s);
}

void TweenHandle::pause() {
    if (auto s = live()) s->paused = true;
}

void TweenHandle::play() {
    if (auto s = live()) s->paused = false;
}

bool TweenHandle::isActive() const {
    auto s = live();
    return s && s->targetAlive();
}

bool TweenHandle::isPlaying() const {
    auto s = live();
    return s && s->targetAlive() && !s->paused;
}

float TweenHandle::duration() const {
    // Locks without live(), so a finished tween still reports its length while its state exists.
    auto s = state_.lock();
    return s ? s->duration : 0.0f;
}

}  // namespace engine
