/*
 * Drops the loose pieces of a pane when a tagged racer enters its trigger.
 */
#include "game/course/GlassSc.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

void GlassSc::describe(engine::Fields& f) {
    f.field("glassParts", glassParts);
}

void GlassSc::onTriggerEnter(engine::Collider& other) {
    const engine::SceneObject& racer = other.sceneObject();
    if (!racer.compareTag("Player") && !racer.compareTag("Bot")) return;
    for (const auto& part : glassParts)
        if (engine::RigidBody* body = part.get()) body->setUseGravity(true);
    if (shattered) return;
    // Guards only the sound: gravity is switched on again at each entry, which changes nothing for
    // pieces already falling.
    shattered = true;
    if (auto* sound = getComponent<engine::AudioSource>()) sound->play();
}
