#include "game/raceflow/DontDestroy.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"

VAULTRUN_COMPONENT(DontDestroy);

void DontDestroy::onCreate() {
    runtime().dontDestroyOnLoad(&sceneObject());
}
