/*
 * Keeps the list of enabled animators and evaluates them each frame; adding one twice has no
 * effect.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Runtime.h"

namespace engine {

void AnimationSystem::add(Animator* animator) {
    for (auto& r : animators_)
        if (r.unsafeGet() == animator) return;
    animators_.emplace_back(animator);
}

void AnimationSystem::remove(Animator* animator) {
    // Drops references whose animator is gone along with the one asked for.
    std::erase_if(animators_, [animator](const Ref<Animator>& r) { return r.unsafeGet() == animator || !r; });
}

void AnimationSystem::evaluateAnimators(float dt) {
    // Behaviours and events may enable or disable animators: walk a copy.
    std::vector<Ref<Animator>> walk = animators_;
    // Animators on unscaled time take this step instead of `dt`, so scaling game time does not
    // affect them.
    const float unscaled = runtime_.timeState().unscaledDeltaTime;
    for (auto& r : walk) {
        Animator* a = r.get();
        if (!a || !a->isActiveAndEnabled()) continue;
        a->evaluate(a->unscaledTime() ? unscaled : dt);
    }
    std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

}  // namespace engine
