/*
 * Entering the pose records the finishing x and the other racers; each update then adds up a left
 * or right push from every active racer too near. The sum overwrites only the sideways velocity,
 * so fall and forward glide carry on.
 */
#include "game/racer/FinishSpotState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/physics/RigidBody.h"

void FinishSpotState::onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    PlayerControl* control = mineFrom(animator);
    if (!control) return;
    // Ends the finish approach first, as it would go on steering x against the side step.
    if (control->rotatingTowardsFinish()) control->finishRotatingTowardsFinish();
    finishedX = control->transform().position().x;
    others.clear();
    for (const char* tag : {"Player", "Bot"})
        for (engine::SceneObject* o : control->runtime().findAllWithTag(tag))
            if (o != &control->sceneObject() && o->getComponent<PlayerControl>()) others.emplace_back(o);
}

void FinishSpotState::onStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    PlayerControl* control = mineFrom(animator);
    engine::RigidBody* body = control ? control->rb.get() : nullptr;
    // A kinematic body is not moved by velocity, so it is left alone.
    if (!body || body->isKinematic()) return;
    const engine::vec3 me = control->transform().position();
    float side = 0;
    for (const auto& other : others) {
        if (!other || !other->activeInHierarchy()) continue;
        const engine::vec3 them = other->transform().position();
        const float dx = me.x - them.x, dz = me.z - them.z;
        if (std::abs(me.y - them.y) > 3 || dx * dx + dz * dz >= kSpacing * kSpacing) continue;
        // Away from the other; of two standing in line, the one behind steps right.
        side += std::abs(dx) > 0.05f ? (dx > 0 ? 1.0f : -1.0f) : (dz < 0 ? 1.0f : -1.0f);
    }
    // Neighbours on both sides cancel out (dx 0.5 and -0.5 give 1 - 1 = 0), and the velocity stays
    // untouched.
    if (side == 0) return;
    float vx = std::clamp(side, -1.0f, 1.0f) * kStepSpeed;
    // Only the outward step is blocked: at finishedX + 3.5 a vx of 4 becomes 0, while -4 still
    // leads back.
    if ((me.x >= finishedX + kMaxStep && vx > 0) || (me.x <= finishedX - kMaxStep && vx < 0)) vx = 0;
    const engine::vec3 v = body->velocity();
    body->setVelocity(engine::vec3(vx, v.y, v.z));
}
