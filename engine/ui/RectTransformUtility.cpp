/*
 * Casts a screen point onto a rect's plane and reads the hit back in world or local units. The
 * containment test builds on the local conversion and that one on the world conversion, so a miss
 * found there passes up as false, with the output point left unwritten.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

bool RectTransformUtility::screenPointToWorldPointInRectangle(const RectTransform& rect, vec2 screenPoint,
                                                              const Camera* camera, vec3& worldPoint) {
    vec3 origin, direction;
    if (camera) {
        camera->screenPointToRay(screenPoint, origin, direction);
    } else {
        // Without a camera the ray runs along +z from far back, so x and y come through unchanged
        // whatever the rect's tilt: screen (300, 200) hits world (300, 200, z of the plane there).
        origin = vec3(screenPoint, -1e5f);
        direction = vec3(0, 0, 1);
    }
    const Transform& t = rect.transform();
    vec3 normal = t.rotation() * vec3(0, 0, 1);
    float along = glm::dot(direction, normal);
    // A ray almost parallel to the plane has no usable hit, and the division below would blow up.
    if (std::abs(along) < 1e-6f) return false;
    float distance = glm::dot(t.position() - origin, normal) / along;
    worldPoint = origin + direction * distance;
    return true;
}

bool RectTransformUtility::screenPointToLocalPointInRectangle(const RectTransform& rect, vec2 screenPoint,
                                                              const Camera* camera, vec2& localPoint) {
    vec3 world;
    if (!screenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    localPoint = vec2(rect.transform().inverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::rectangleContainsScreenPoint(const RectTransform& rect, vec2 screenPoint,
                                                        const Camera* camera) {
    vec2 local;
    return screenPointToLocalPointInRectangle(rect, screenPoint, camera, local) &&
           rect.rect().contains(local);
}

vec2 RectTransformUtility::worldToScreenPoint(const Camera* camera, const vec3& worldPoint) {
    return camera ? vec2(camera->worldToScreenPoint(worldPoint)) : vec2(worldPoint);
}

}  // namespace engine::ui
