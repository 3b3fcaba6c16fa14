#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Camera;
class Renderer;
class SceneObject;
class Runtime;
}  // namespace engine

// How a racer stands in the main camera's picture: used by the camera's fade of racers that would
// cover the local one, and by the headless race report to check that they never do.
namespace RacerView {

// A screen box in viewport units ((0, 0) bottom-left, (1, 1) top-right) with the nearest depth in
// front of the camera of what made it. `valid` is false when nothing of it is in front of the camera.
struct ScreenBox {
    engine::vec2 min{0};
    engine::vec2 max{0};
    float nearDepth = 0;
    bool valid = false;

    bool contains(const engine::vec2& p) const {
        return valid && p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    bool overlaps(const ScreenBox& o) const {
        return valid && o.valid && min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y &&
               o.min.y <= max.y;
    }
};

// The racer's renderers, those of inactive objects too: what it may draw, to keep while its
// hierarchy version (engine::Transform::hierarchyVersion) holds.
std::vector<engine::Renderer*> renderersOf(engine::SceneObject& racer);

// The box of the racer's enabled renderers; with `opaqueOnly`, of those drawing at least one opaque
// material (what hides what is behind it).
ScreenBox boxOf(const engine::Camera& camera, engine::SceneObject& racer, bool opaqueOnly);
// The same box from the racer's renderers (renderersOf): those disabled or inactive are left out.
ScreenBox boxOf(const engine::Camera& camera, const std::vector<engine::Renderer*>& renderers,
                bool opaqueOnly);

// Whether the box of these renderers (boxOf, every material) overlaps `target` nearer the camera
// than `depth`. The same answer as working out that box, found for most racers from the one world
// box around all the renderers, which holds every point of theirs.
bool covers(const engine::Camera& camera, const std::vector<engine::Renderer*>& renderers,
            const ScreenBox& target, float depth);

// The racer's feet, head and centre in world space (the head is its "TopHead" point, else 4.6 up).
engine::vec3 feetOf(engine::SceneObject& racer);
engine::vec3 headOf(engine::SceneObject& racer);
engine::vec3 centreOf(engine::SceneObject& racer);

// Every racer in the scene: an object tagged "Player" or "Bot" that carries a PlayerControl.
std::vector<engine::SceneObject*> racers(engine::Runtime& runtime);

// Whether the local racer is seen this frame: head and feet inside the view, in front of the camera,
// and no other racer drawn opaque nearer the camera over its centre.
bool seen(const engine::Camera& camera, engine::SceneObject& local,
          const std::vector<engine::SceneObject*>& all);

}  // namespace RacerView
