/*
 * Turns a bot's trigger contacts with a booster zone into the collect flag and side that its
 * AIMoving steers by, while a contact with an object that isn't tagged Bot changes nothing.
 */
#include "game/racer/BoosterBotDetectionSc.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/racer/AIMoving.h"

int BoosterBotDetectionSc::sideOf(float x, float centreX) {
    float d = x - centreX;
    return d > 0 ? 1 : d < 0 ? -1 : 0;
}

AIMoving* BoosterBotDetectionSc::botOf(engine::Collider& other) const {
    engine::SceneObject& object = other.sceneObject();
    if (!object.compareTag("Bot")) return nullptr;
    AIMoving* ai = object.getComponent<AIMoving>();
    if (!ai) engine::Log::error("BoosterBotDetectionSc: bot '" + object.name() + "' has no AIMoving");
    return ai;
}

void BoosterBotDetectionSc::onTriggerEnter(engine::Collider& other) {
    AIMoving* ai = botOf(other);
    if (!ai) return;
    ai->collect = true;
    ai->collectDirection = sideOf(other.sceneObject().transform().position().x, transform().position().x);
}

void BoosterBotDetectionSc::onTriggerStay(engine::Collider& other) {
    AIMoving* ai = botOf(other);
    if (!ai) return;
    // The minus points back to the centre line: a bot at x 3 with the centre at 1 gets -1 here,
    // where entering gave it 1.
    ai->collectDirection = -sideOf(other.sceneObject().transform().position().x, transform().position().x);
}

void BoosterBotDetectionSc::onTriggerExit(engine::Collider& other) {
    if (AIMoving* ai = botOf(other)) ai->collect = false;
}
