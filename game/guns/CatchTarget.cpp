/*
 * Answers trigger entries by tag: an object tagged "Bot" gets the marker attached to its
 * transform, so a later bot takes it from an earlier one.
 */
#include "game/guns/CatchTarget.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/guns/TargetSc.h"

void CatchTarget::describe(engine::Fields& f) {
    f.field("targetSc", targetSc);
}

void CatchTarget::onTriggerEnter(engine::Collider& other) {
    engine::Log::info("y");
    if (!other.sceneObject().compareTag("Bot")) return;
    engine::Log::info("yoooooooo");
    if (targetSc) targetSc->FollowTarget(&other.sceneObject().transform());
}
