/*
 * Finds the track's height with one downward ray that collects every hit, drops those that belong
 * to racers or to freely moving bodies, and keeps the highest.
 */
#include "game/racer/TrackProbe.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/racer/PlayerControl.h"

namespace {
// The track is on the default layer; racers, glass and barriers are not.
constexpr int kTrackLayers = 1;
constexpr float kProbeLift = 1;
constexpr float kProbeDepth = 60;
}  // namespace

// The ray starts 1 above `at` and is 60 long, so it reaches 59 below: for a height of 2 it runs
// from 3 down to -57.
std::optional<float> trackHeightUnder(engine::vec3 at) {
    std::optional<float> top;
    for (const engine::RaycastHit& hit :
         engine::Physics::raycastAll(at + engine::vec3(0, kProbeLift, 0), engine::vec3(0, -1, 0), kProbeDepth,
                                     kTrackLayers, engine::QueryTriggerInteraction::Ignore)) {
        if (!hit.collider || hit.collider->getComponentInParent<PlayerControl>()) continue;
        if (hit.rigidBody && !hit.rigidBody->isKinematic()) continue;
        // Heights are compared, so the order of the hits does not matter.
        if (!top || hit.point.y > *top) top = hit.point.y;
    }
    return top;
}
