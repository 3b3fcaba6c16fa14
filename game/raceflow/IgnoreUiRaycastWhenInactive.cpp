/*
 * Answers hit tests from the object's active state alone, whatever the point.
 */
#include "game/raceflow/IgnoreUiRaycastWhenInactive.h"

#include "engine/core/SceneObject.h"

bool IgnoreUiRaycastWhenInactive::IsRaycastLocationValid(engine::vec2, const engine::Camera*) const {
    return sceneObject().activeInHierarchy();
}
