/*
 * Turns the progress of an animator state into sound requests by name, sent to the RacerSounds
 * found from the animator upwards. Entering the state sets a time mark; each update handles the
 * stretch since that mark and moves it on.
 */
#include "game/racer/RacerSoundState.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "game/racer/RacerSounds.h"

namespace {

void ask(engine::Animator& animator, const std::string& sound) {
    if (auto* sounds = animator.getComponentInParent<RacerSounds>()) sounds->Play(sound);
}

}  // namespace

void RacerSoundState::describe(engine::Fields& f) {
    f.field("sound", sound).field("at", at);
}

void RacerSoundState::onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int) {
    lastTime = state.normalizedTime;
    if (at.empty()) ask(animator, sound);
}

void RacerSoundState::onStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int) {
    const float now = state.normalizedTime;
    // Time that stood still or ran backwards asks for nothing and only resets the mark.
    if (at.empty() || now <= lastTime) {
        lastTime = now;
        return;
    }
    // Every point passed since the last frame, over however many passes the frame spanned.
    for (float pass = std::floor(lastTime); pass <= std::floor(now); ++pass)
        for (float point : at) {
            // The stretch excludes its start and includes its end, so consecutive frames never
            // share a point: from 0.9 to 1.3 with points 0.2 and 0.7, only 1.2 sounds.
            const float when = pass + point;
            if (when > lastTime && when <= now) ask(animator, sound);
        }
    lastTime = now;
}
