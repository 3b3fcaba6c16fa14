/*
 * Emits once per component: the tag is read from the entering collider's own object, and the flag
 * set on the first match is not cleared here.
 */
#include "game/effects/TriggerBurst.h"

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"

void TriggerBurst::describe(engine::Fields& f) {
    f.field("count", count);
}

void TriggerBurst::onTriggerEnter(engine::Collider& other) {
    const engine::SceneObject& racer = other.sceneObject();
    if (burst_ || (!racer.compareTag("Player") && !racer.compareTag("Bot"))) return;
    burst_ = true;
    for (engine::ParticleSystem* system : getComponentsInChildren<engine::ParticleSystem>()) system->emit(count);
}
