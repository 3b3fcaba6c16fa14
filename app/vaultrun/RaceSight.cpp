/*
 * Measures, frame by frame, whether the local racer is visible and how far each racer is from the
 * track. sample adds to the running counts and casts one ray down from each racer; onScreen and
 * figures only read those counts. Racers are keyed by object address, so figures must be asked
 * with the same objects that were sampled.
 */
#include "RaceSight.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/racer/CameraPlayerTransparent.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/RacerView.h"

namespace {
// The track is on the default layer; racers, glass and barriers are not.
constexpr int kTrackLayers = 1;
// Starting above the feet lets the ray hit a surface level with them or slightly higher.
constexpr float kProbeLift = 1;
// Counted from the lifted start, so the ray reaches 59 below the feet.
constexpr float kProbeDepth = 60;

double rounded(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

// Height of the feet over the nearest surface below that is neither a racer nor loose; false over
// nothing.
bool heightOverTrack(engine::SceneObject& racer, float& height) {
    const engine::vec3 from = racer.transform().position() + engine::vec3(0, kProbeLift, 0);
    float best = -1;
    for (const engine::RaycastHit& hit :
         engine::Physics::raycastAll(from, engine::vec3(0, -1, 0), kProbeDepth, kTrackLayers)) {
        if (!hit.collider || hit.collider->getComponentInParent<PlayerControl>()) continue;
        // A bullet or a loose piece passing below is not the track.
        if (hit.rigidBody && !hit.rigidBody->isKinematic()) continue;
        // Hits are compared by distance, so their order does not matter. Nearest hits at 1.5 and 4
        // give a height of 0.5; one at 0.8 would give -0.2, which is raised to 0 below.
        if (best < 0 || hit.distance < best) best = hit.distance;
    }
    if (best < 0) return false;
    height = std::max(0.0f, best - kProbeLift);
    return true;
}
}  // namespace

void RaceSight::sample(engine::Runtime& runtime, double frameSeconds) {
    const std::vector<engine::SceneObject*> all = RacerView::racers(runtime);
    engine::Camera* camera = engine::Camera::main(runtime);
    engine::SceneObject* local = nullptr;
    // The player the camera's component refers to is preferred; the tag lookup is the fallback.
    if (auto* pass = camera ? camera->getComponent<CameraPlayerTransparent>() : nullptr; pass && pass->player)
        local = &pass->player->sceneObject();
    if (!local) local = runtime.findWithTag("Player");

    // Counted before the visibility test, so a frame without a camera or local racer counts as not
    // seen.
    ++frames;
    if (camera && local && RacerView::seen(*camera, *local, all)) ++seenFrames;

    for (engine::SceneObject* racer : all) {
        Track& t = tracks[racer];
        float height = 0;
        if (heightOverTrack(*racer, height))
            t.maxHeight = std::max(t.maxHeight, static_cast<double>(height));
        else
            t.offTrack += frameSeconds;
    }
}

double RaceSight::onScreen() const {
    // 450 seen frames out of 600 give 0.75.
    return frames == 0 ? 0.0 : rounded(static_cast<double>(seenFrames) / static_cast<double>(frames));
}

nlohmann::ordered_json RaceSight::figures(const engine::SceneObject& racer) const {
    auto it = tracks.find(&racer);
    // find does not insert, so a racer never sampled reports zeros and leaves the map unchanged.
    const Track t = it == tracks.end() ? Track{} : it->second;
    return nlohmann::ordered_json{{"maxHeight", rounded(t.maxHeight)},
                                  {"offTrackSeconds", rounded(t.offTrack)}};
}
