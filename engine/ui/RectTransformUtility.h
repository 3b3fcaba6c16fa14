#pragma once
#include "engine/core/Math.h"

namespace engine {
class Camera;
}

namespace engine::ui {

class RectTransform;

// Conversions between screen pixels (origin bottom-left) and UI rects. `camera` is the canvas's
// camera: null for screen-space overlay canvases, whose world x, y are screen pixels.
class RectTransformUtility {
public:
    // The point of the rect's plane under a screen point, in the rect's local units (origin at its
    // pivot). False when the view ray runs parallel to the plane.
    static bool screenPointToLocalPointInRectangle(const RectTransform& rect, vec2 screenPoint,
                                                   const Camera* camera, vec2& localPoint);
    // The same point in world space.
    static bool screenPointToWorldPointInRectangle(const RectTransform& rect, vec2 screenPoint,
                                                   const Camera* camera, vec3& worldPoint);
    static bool rectangleContainsScreenPoint(const RectTransform& rect, vec2 screenPoint,
                                             const Camera* camera);
    // A world point in screen pixels.
    static vec2 worldToScreenPoint(const Camera* camera, const vec3& worldPoint);
};

}  // namespace engine::ui
