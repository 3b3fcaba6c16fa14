/*
 * Hands a racer to the finish approach when it enters the trigger and releases it when it leaves,
 * ignoring objects tagged neither "Player" nor "Bot". Entry changes nothing until both the racer's
 * PlayerControl and finishPoint are found. Exit ends only the controller's turning; a bot's
 * directToFinish stays set.
 */
#include "game/course/NearFinishSc.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/racer/AIMoving.h"
#include "game/racer/PlayerControl.h"

namespace {
bool isRacer(const engine::SceneObject& o) {
    return o.compareTag("Player") || o.compareTag("Bot");
}
}  // namespace

void NearFinishSc::describe(engine::Fields& f) {
    f.field("finishPoint", finishPoint);
}

void NearFinishSc::onTriggerEnter(engine::Collider& other) {
    engine::SceneObject& racer = other.sceneObject();
    if (!isRacer(racer)) return;
    auto* control = racer.getComponent<PlayerControl>();
    if (!control) {
        engine::Log::error("NearFinishSc: racer '" + racer.name() + "' has no PlayerControl");
        return;
    }
    if (!finishPoint) {
        engine::Log::error("NearFinishSc on '" + sceneObject().name() + "' has no finishPoint");
        return;
    }
    control->startRotatingTowardsFinish(finishPoint.get());
    // A missing AIMoving is an error only for a bot, so other racers leave before the lookup.
    if (!racer.compareTag("Bot")) return;
    if (auto* ai = racer.getComponent<AIMoving>())
        ai->directToFinish = true;
    else
        engine::Log::error("NearFinishSc: bot '" + racer.name() + "' has no AIMoving");
}

void NearFinishSc::onTriggerExit(engine::Collider& other) {
    engine::SceneObject& racer = other.sceneObject();
    if (!isRacer(racer)) return;
    if (auto* control = racer.getComponent<PlayerControl>()) control->finishRotatingTowardsFinish();
}
