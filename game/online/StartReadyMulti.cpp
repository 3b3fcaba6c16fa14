/*
 * Lets the tagged racers go in one call: startRace finds them by tag and passes each to release,
 * which handles the body and the animator separately, so a racer lacking one still gets the other.
 */
#include "game/online/StartReadyMulti.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/physics/RigidBody.h"
#include "game/racer/AIMoving.h"
#include "game/racer/PlayerControl.h"

namespace {
// The racer's own animator: on the racer object itself, else its controller's (our racers carry the
// animator on the skin below the root).
engine::Animator* racerAnimator(engine::SceneObject& racer) {
    if (auto* a = racer.getComponent<engine::Animator>()) return a;
    // The controller's reference is tried before the child search, which could come upon some
    // other animator below the racer.
    if (auto* pc = racer.getComponent<PlayerControl>(); pc && pc->anim) return pc->anim.get();
    return racer.getComponentInChildren<engine::Animator>();
}

void release(engine::SceneObject& racer) {
    // This replaces the body's whole constraint set, so a position freeze held until now ends
    // here.
    if (auto* rb = racer.getComponent<engine::RigidBody>())
        rb->setConstraints(StartReadyMulti::kFreezeRotation);
    if (auto* a = racerAnimator(racer)) a->setTrigger("Start");
}
}  // namespace

void StartReadyMulti::describe(engine::Fields& f) {
    f.method("startRace", &StartReadyMulti::startRace);
}

void StartReadyMulti::startRace() {
    for (engine::SceneObject* racer : runtime().findAllWithTag("Player")) release(*racer);
    for (engine::SceneObject* bot : runtime().findAllWithTag("Bot")) {
        release(*bot);
        // Bots without this component are still released.
        if (auto* steering = bot->getComponent<AIMoving>()) steering->setEnabled(true);
    }
}
