/*
 * Shows a marker by making it a child of the target, which carries it along without further calls,
 * and hides it by detaching it and scaling it to zero.
 */
#include "game/guns/TargetSc.h"

#include "engine/core/Fields.h"

void TargetSc::describe(engine::Fields& f) {
    f.field("following", following);
}

void TargetSc::FollowTarget(engine::Transform* target) {
    if (!target) return;
    transform().setLocalScale(kShownScale);
    following = true;
    transform().setParent(target, true);
    // Reparenting keeps the world position, so the offset must be cleared to bring the marker to
    // the target's origin.
    transform().setLocalPosition(engine::vec3(0));
}

void TargetSc::UnFollowTarget() {
    following = false;
    transform().setParent(nullptr, true);
    transform().setLocalScale(engine::vec3(0));
}

engine::Routine TargetSc::follow(engine::Ref<engine::Transform> target) {
    while (following && target) {
        FollowTarget(target.get());
        co_await engine::nextFrame();
    }
    UnFollowTarget();
}
