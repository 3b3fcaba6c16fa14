#include "game/racer/RacerView.h"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/racer/PlayerControl.h"

namespace RacerView {

namespace {
constexpr float kHeadFallback = 4.6f;
// How far (viewport units, and depth in world units) the one world box's answer must clear a
// boundary to stand for the renderers' own: more than the rounding of a projection.
constexpr float kSlack = 1e-3f;

bool drawn(const engine::Renderer& r) {
    return r.enabled() && r.sceneObject().activeInHierarchy();
}

bool drawsOpaque(const engine::Renderer& r) {
    const auto& mats = r.sharedMaterials();
    if (mats.empty()) return true;  // drawn with the default material
    return std::any_of(mats.begin(), mats.end(), [](const auto& m) { return !m || !m->transparent(); });
}

// The corners of [lo, hi] in viewport units.
std::array<engine::vec3, 8> projectCorners(const engine::Camera& camera, const engine::vec3& lo,
                                           const engine::vec3& hi) {
    std::array<engine::vec3, 8> corners;
    camera.boxToViewport(lo, hi, corners.data());
    return corners;
}

// Grows `box` by the corners of [lo, hi] in front of the camera.
void addCorners(const engine::Camera& camera, const engine::vec3& lo, const engine::vec3& hi,
                ScreenBox& box) {
    for (const engine::vec3& v : projectCorners(camera, lo, hi)) {
        if (v.z <= camera.nearClipPlane()) continue;
        const engine::vec2 xy(v.x, v.y);
        if (!box.valid) {
            box.min = box.max = xy;
            box.nearDepth = v.z;
            box.valid = true;
            continue;
        }
        box.min = glm::min(box.min, xy);
        box.max = glm::max(box.max, xy);
        box.nearDepth = std::min(box.nearDepth, v.z);
    }
}
}  // namespace

std::vector<engine::Renderer*> renderersOf(engine::SceneObject& racer) {
    return racer.getComponentsInChildren<engine::Renderer>(true);
}

ScreenBox boxOf(const engine::Camera& camera, engine::SceneObject& racer, bool opaqueOnly) {
    return boxOf(camera, renderersOf(racer), opaqueOnly);
}

ScreenBox boxOf(const engine::Camera& camera, const std::vector<engine::Renderer*>& renderers,
                bool opaqueOnly) {
    ScreenBox box;
    for (engine::Renderer* r : renderers) {
        if (!drawn(*r)) continue;
        if (opaqueOnly && !drawsOpaque(*r)) continue;
        const engine::Bounds b = r->bounds();
        if (b.empty()) continue;
        addCorners(camera, b.min(), b.max(), box);
    }
    return box;
}

// Depth in front of the camera is affine in the world position and, with the whole world box in
// front, the screen box of its corners holds the picture of every point in it: a world box clear of
// the near plane, or one whose screen box misses the target or lies deeper, answers for the renderers.
// Otherwise the renderers' box is grown one renderer at a time; it only grows and only comes nearer,
// so the first overlap nearer than `depth` is the answer.
bool covers(const engine::Camera& camera, const std::vector<engine::Renderer*>& renderers,
            const ScreenBox& target, float depth) {
    if (!target.valid) return false;
    std::vector<engine::Bounds> boxes;
    boxes.reserve(renderers.size());
    engine::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (engine::Renderer* r : renderers) {
        if (!drawn(*r)) continue;
        const engine::Bounds b = r->bounds();
        if (b.empty()) continue;
        lo = glm::min(lo, b.min());
        hi = glm::max(hi, b.max());
        boxes.push_back(b);
    }
    if (boxes.empty()) return false;
    float nearest = std::numeric_limits<float>::max(), farthest = -nearest;
    engine::vec2 screenLo(nearest), screenHi(farthest);
    for (const engine::vec3& v : projectCorners(camera, lo, hi)) {
        nearest = std::min(nearest, v.z);
        farthest = std::max(farthest, v.z);
        screenLo = glm::min(screenLo, engine::vec2(v.x, v.y));
        screenHi = glm::max(screenHi, engine::vec2(v.x, v.y));
    }
    const float nearPlane = camera.nearClipPlane();
    if (farthest < nearPlane - kSlack) return false;  // wholly behind the near plane
    if (nearest > nearPlane + kSlack) {
        const ScreenBox outer{screenLo - engine::vec2(kSlack), screenHi + engine::vec2(kSlack),
                              nearest - kSlack, true};
        if (!outer.overlaps(target) || outer.nearDepth >= depth) return false;
    }
    ScreenBox box;
    for (const engine::Bounds& b : boxes) {
        addCorners(camera, b.min(), b.max(), box);
        if (box.overlaps(target) && box.nearDepth < depth) return true;
    }
    return false;
}

engine::vec3 feetOf(engine::SceneObject& racer) {
    return racer.transform().position();
}

engine::vec3 headOf(engine::SceneObject& racer) {
    if (engine::Transform* top = racer.transform().find("TopHead")) return top->position();
    return racer.transform().position() + engine::vec3(0, kHeadFallback, 0);
}

engine::vec3 centreOf(engine::SceneObject& racer) {
    return (feetOf(racer) + headOf(racer)) * 0.5f;
}

std::vector<engine::SceneObject*> racers(engine::Runtime& runtime) {
    std::vector<engine::SceneObject*> out;
    runtime.forEachObject(
        [&](engine::SceneObject& o) {
            if ((o.compareTag("Player") || o.compareTag("Bot")) && o.getComponent<PlayerControl>())
                out.push_back(&o);
        },
        false);
    return out;
}

bool seen(const engine::Camera& camera, engine::SceneObject& local,
          const std::vector<engine::SceneObject*>& all) {
    auto inView = [&](const engine::vec3& world) {
        const engine::vec3 v = camera.worldToViewportPoint(world);
        return v.z > camera.nearClipPlane() && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
    };
    if (!inView(headOf(local)) || !inView(feetOf(local))) return false;
    const engine::vec3 c = camera.worldToViewportPoint(centreOf(local));
    for (engine::SceneObject* other : all) {
        if (!other || other == &local || !other->activeInHierarchy()) continue;
        const ScreenBox box = boxOf(camera, *other, true);
        if (box.contains(engine::vec2(c.x, c.y)) && box.nearDepth < c.z) return false;
    }
    return true;
}

}  // namespace RacerView
