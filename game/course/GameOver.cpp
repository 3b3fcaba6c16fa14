/*
 * Sorts what falls into the zone by tag: untagged objects are destroyed, while players and bots
 * are sent to their PlayerControl to be revived.
 */
#include "game/course/GameOver.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "game/racer/AIMoving.h"
#include "game/racer/PlayerControl.h"

void GameOver::onTriggerEnter(engine::Collider& other) {
    engine::SceneObject& object = other.sceneObject();
    const bool bot = object.compareTag("Bot");
    if (!bot && !object.compareTag("Player")) {
        runtime().destroy(&object);
        return;
    }
    if (bot) {
        auto* ai = object.getComponent<AIMoving>();
        if (!ai) {
            engine::Log::error("GameOver: bot '" + object.name() + "' has no AIMoving");
            return;
        }
        // Comes before the PlayerControl check, so a bot without that component still has its
        // AIMoving switched off.
        ai->setEnabled(false);
    }
    auto* control = object.getComponent<PlayerControl>();
    if (!control) {
        engine::Log::error("GameOver: racer '" + object.name() + "' has no PlayerControl");
        return;
    }
    control->Revive();
}
