/*
 * Asks the runtime, on creation, to keep the component's own object.
 */
#include "game/raceflow/DontDestroy.h"

#include "engine/core/Runtime.h"

void DontDestroy::onCreate() {
    runtime().dontDestroyOnLoad(&sceneObject());
}
