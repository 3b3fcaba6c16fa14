/*
 * Casts a ray between two markers and reports whether something solid to the sensors stands in the
 * way. The ray's direction and length are measured once in onStart, and each call of Hitted casts
 * it anew from the start marker's current position. Hitted also stores the result, the optional
 * target and the colour, which onUpdate uses to draw the line.
 */
#include "game/racer/RaycastObservor.h"

#include <array>
#include <string_view>

#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Debug.h"

namespace {

const engine::Color kRed{1, 0, 0, 1};
const engine::Color kGreen{0, 1, 0, 1};

// Racers and the markers of the course's own logic are see-through for every sensor.
bool transparentToSensors(const engine::SceneObject& object) {
    // Compared by exact tag on the collider's own object; a tag on its parent does not exempt it.
    static constexpr std::array<std::string_view, 5> kTags{"Player", "Bot", "AttackBot", "DeadPlane",
                                                           "FinishCube"};
    for (std::string_view tag : kTags)
        if (object.tag() == tag) return true;
    return false;
}

}  // namespace

void RaycastObservor::describe(engine::Fields& f) {
    f.field("startRaycast", startRaycast).field("endRaycast", endRaycast).field("isActive", isActive);
    f.field("targetNeeded", targetNeeded).field("target", target);
    f.property("hitted", [this] { return engine::json(hitted); });
    f.property("distanceToPointHit", [this] { return engine::json(distanceToPointHit()); });
}

void RaycastObservor::onStart() {
    if (!startRaycast || !endRaycast) {
        engine::Log::error("RaycastObservor on '" + sceneObject().name() + "' has no start or end marker");
        return;
    }
    // Later turns or moves of the end marker do not change the cast. Markers at (0, 1, 0) and (0,
    // 1, 3) give direction (0, 0, 1) and length 3; markers that coincide give a zero direction,
    // which Hitted treats as a miss without casting.
    engine::vec3 s = startRaycast->position();
    engine::vec3 e = endRaycast->position();
    float len = glm::length(e - s);
    rayDir = len > 1e-5f ? (e - s) / len : engine::vec3(0);
    rayDistance = glm::distance(s, e);
}

// The return value and the stored `hitted` can differ: with isActive off, a hit is still recorded,
// with its target and green colour, but the caller gets false.
bool RaycastObservor::Hitted() {
    rayHit = engine::RaycastHit{};
    bool found = false;
    if (startRaycast && rayDir != engine::vec3(0))
        found = engine::Physics::raycast(startRaycast->position(), rayDir, rayHit, rayDistance, kLayerMask,
                                         engine::QueryTriggerInteraction::Ignore);
    // Only the nearest hit counts: an excluded collider in front of a wall hides the wall.
    engine::Collider* collider = found ? rayHit.collider.get() : nullptr;
    if (!collider || transparentToSensors(collider->sceneObject())) {
        // Without targetNeeded, `target` is left untouched on hit and miss alike, so a value set
        // through the fields stays.
        if (targetNeeded) target.reset();
        hitted = false;
        rayColor = kRed;
        return false;
    }
    if (targetNeeded) target = rayHit.transform;
    hitted = true;
    rayColor = kGreen;
    return isActive;
}

// Casts nothing itself: the colour is that of the last Hitted call, and the line runs to the end
// marker's present position, which may differ from the ray's fixed direction.
void RaycastObservor::onUpdate() {
    if (startRaycast && endRaycast && engine::Debug::linesKept())
        engine::Debug::drawLine(startRaycast->position(), endRaycast->position(), rayColor);
}
