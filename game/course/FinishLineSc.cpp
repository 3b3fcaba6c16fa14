#include "game/course/FinishLineSc.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/raceflow/Classement.h"
#include "game/raceflow/HandleClassement.h"
#include "game/racer/AIMoving.h"
#include "game/racer/PlayerControl.h"

Classement* FinishLineSc::standings(engine::Runtime& runtime) {
    if (engine::Camera* camera = engine::Camera::main(runtime))
        if (auto* found = camera->getComponentInParent<Classement>()) return found;
    return Classement::Instance();
}

void FinishLineSc::onTriggerEnter(engine::Collider& other) {
    engine::SceneObject& racer = other.sceneObject();
    const bool player = racer.compareTag("Player");
    if (!player && !racer.compareTag("Bot")) return;

    if (Classement* table = standings(runtime()))
        table->RacingFinishedForMe(&racer);
    else
        engine::Log::warning("FinishLineSc: no standings in the level; '" + racer.name() + "' gets no place");

    auto* place = racer.getComponent<HandleClassement>();
    if (!place) {
        engine::Log::error("FinishLineSc: racer '" + racer.name() + "' has no HandleClassement");
        return;
    }
    if (place->canvasAnim) place->canvasAnim->sceneObject().setActive(false);
    auto* control = racer.getComponent<PlayerControl>();
    // The animator the standings set "FinishingState" on: the racer's own, else its skin's.
    engine::Animator* animator = racer.getComponent<engine::Animator>();
    if (!animator && control) animator = control->anim.get();
    if (animator) animator->setTrigger("Finish");

    if (player) {
        if (!control) {
            engine::Log::error("FinishLineSc: racer '" + racer.name() + "' has no PlayerControl");
            return;
        }
        control->Camerafinish();
    } else if (auto* ai = racer.getComponent<AIMoving>()) {
        ai->setEnabled(false);
    } else {
        engine::Log::error("FinishLineSc: bot '" + racer.name() + "' has no AIMoving");
    }
}
