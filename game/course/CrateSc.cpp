/*
 * Breaks a crate at the first touch by an object tagged as player or bot: it spawns the breaking
 * copy at the crate's pose, plays the sound, then hides the children and disables the collider.
 */
#include "game/course/CrateSc.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"

void CrateSc::describe(engine::Fields& f) {
    f.field("breakEffect", breakEffect);
}

void CrateSc::onTriggerEnter(engine::Collider& other) {
    const engine::SceneObject& racer = other.sceneObject();
    if (broken_ || (!racer.compareTag("Player") && !racer.compareTag("Bot"))) return;
    // Latched before the effects, so a second racer entering spawns no second copy.
    broken_ = true;
    if (breakEffect) runtime().instantiate(breakEffect.path, transform().position(), transform().rotation());
    if (auto* sound = getComponent<engine::AudioSource>()) sound->play();
    // The sound plays on: only the crate's look and trigger go.
    for (engine::Transform* child : transform().children()) child->sceneObject().setActive(false);
    if (auto* box = getComponent<engine::Collider>()) box->setEnabled(false);
}
