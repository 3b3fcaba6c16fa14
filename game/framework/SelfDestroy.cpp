/*
 * Decides once, at start, between timed destruction and a timed return to the pool, depending on
 * whether an ObjectPoolInstance sits on the same object.
 */
#include "game/framework/SelfDestroy.h"

#include "engine/core/Runtime.h"
#include "game/framework/ObjectPoolInstance.h"
#include "game/framework/PoolReturn.h"

void SelfDestroy::describe(engine::Fields& f) {
    f.field("time", time);
}

void SelfDestroy::onStart() {
    if (getComponent<ObjectPoolInstance>())
        startRoutine(returnAfterDelay());
    else
        runtime().destroy(&sceneObject(), time);
}

engine::Routine SelfDestroy::returnAfterDelay() {
    co_await engine::waitSeconds(time);
    returnToOwnPool(sceneObject());
}
