#pragma once
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"

// The animator a fight component drives: its own object's, else one below it (a racer's skin), else
// one above it (an enemy's part).
inline engine::Animator* nearbyAnimator(const engine::Component& c) {
    if (auto* own = c.getComponent<engine::Animator>()) return own;
    if (auto* below = c.getComponentInChildren<engine::Animator>()) return below;
    return c.getComponentInParent<engine::Animator>();
}
