#include "game/raceflow/IgnoreUiRaycastWhenInactive.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"

VAULTRUN_COMPONENT(IgnoreUiRaycastWhenInactive);

bool IgnoreUiRaycastWhenInactive::IsRaycastLocationValid(engine::vec2, const engine::Camera*) const {
    return sceneObject().activeInHierarchy();
}
