#include "game/racer/RacerView.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/racer/PlayerControl.h"

namespace RacerView {

namespace {
constexpr float kHeadFallback = 4.6f;

bool drawsOpaque(const engine::Renderer& r) {
    const auto& mats = r.sharedMaterials();
    if (mats.empty()) return true;  // drawn with the default material
    return std::any_of(mats.begin(), mats.end(), [](const auto& m) { return !m || !m->transparent(); });
}
}  // namespace

ScreenBox boxOf(const engine::Camera& camera, engine::SceneObject& racer, bool opaqueOnly) {
    ScreenBox box;
    for (engine::Renderer* r : racer.getComponentsInChildren<engine::Renderer>()) {
        if (!r->enabled() || !r->sceneObject().activeInHierarchy()) continue;
        if (opaqueOnly && !drawsOpaque(*r)) continue;
        const engine::Bounds b = r->bounds();
        if (b.empty()) continue;
        for (int corner = 0; corner < 8; ++corner) {
            const engine::vec3 p(corner & 1 ? b.max().x : b.min().x, corner & 2 ? b.max().y : b.min().y,
                                 corner & 4 ? b.max().z : b.min().z);
            const engine::vec3 v = camera.worldToViewportPoint(p);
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
    return box;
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
