/*
 * Throws racers upward through their own jump. Entering the trigger pushes at once; staying in it
 * pushes again only after the delay that the last push restarted, a delay shared by every racer on
 * the pad.
 */
#include "game/course/BuffJump.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/RaycastObservor.h"

namespace {
constexpr float kAirborneGrowth = 2.5f;
}

void BuffJump::describe(engine::Fields& f) {
    f.field("forceModifier", forceModifier).field("rePushDelay", rePushDelay);
    f.property("nextTimeCanPush", [this] { return engine::json(nextTimeCanPush); });
}

void BuffJump::onTriggerEnter(engine::Collider& other) {
    if (auto* racer = other.sceneObject().getComponent<PlayerControl>()) push(*racer);
}

void BuffJump::onTriggerStay(engine::Collider& other) {
    auto* racer = other.sceneObject().getComponent<PlayerControl>();
    if (!racer || !(engine::Time::time() > nextTimeCanPush)) return;
    engine::Log::info("a");
    push(*racer);
}

void BuffJump::push(PlayerControl& racer) {
    // Set before the rayGround check, so a racer without one that stays on the pad logs its error
    // once per rePushDelay, not on every stay call.
    nextTimeCanPush = engine::Time::time() + rePushDelay;
    if (!racer.rayGround) {
        engine::Log::error("BuffJump: racer '" + racer.sceneObject().name() + "' has no rayGround");
        return;
    }
    // The growth compounds: starting from 2, successive airborne pushes use 5, then 12.5.
    if (!racer.rayGround->Hitted()) forceModifier *= kAirborneGrowth;
    racer.Jump(forceModifier);
}
