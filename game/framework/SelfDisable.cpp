/*
 * Starts a timer on each enable; whether it ends in a pool return or a plain switch-off is settled
 * when the timer starts, not when it runs out.
 */
#include "game/framework/SelfDisable.h"

#include "engine/core/SceneObject.h"
#include "game/framework/ObjectPoolInstance.h"
#include "game/framework/PoolReturn.h"

void SelfDisable::describe(engine::Fields& f) {
    f.field("time", time);
}

void SelfDisable::onEnable() {
    startRoutine(goAfterDelay(getComponent<ObjectPoolInstance>() != nullptr));
}

engine::Routine SelfDisable::goAfterDelay(bool pooled) {
    co_await engine::waitSeconds(time);
    if (pooled)
        returnToOwnPool(sceneObject());
    else
        sceneObject().setActive(false);
}
