/*
 * Gives each vertex of a cloned mesh a spring point kept in world space, so moving or turning the
 * object leaves the points behind and makes them swing after it. Each physics tick starts again
 * from the authored vertices and blends the spring offset in, in local space, so offsets never
 * pile up in the mesh itself.
 */
#include "game/decor/JellyMesh.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

void JellyMesh::JellyVertex::Shake(const engine::vec3& to, float m, float s, float d) {
    Force = (to - Position) * s;
    // No time step enters here, so the settings are per physics tick. With the defaults, a point
    // at rest 1 unit from its target gets force 0.2, velocity (0.2 / 0.4) * 0.75 = 0.375, and
    // moves 0.375.
    velocity = (velocity + Force / m) * d;
    Position += velocity;
}

void JellyMesh::describe(engine::Fields& f) {
    f.field("Intensity", Intensity)
        .field("Mass", Mass)
        .field("stiffness", stiffness)
        .field("damping", damping);
    f.field("Sleep", Sleep);
}

void JellyMesh::onCreate() {
    auto* filter = getComponent<engine::MeshFilter>();
    if (!filter || !filter->sharedMesh()) {
        engine::Log::error("JellyMesh on '" + sceneObject().name() + "': needs a MeshFilter with a mesh");
        return;
    }
    OriginalMesh = filter->sharedMesh();
    MeshClone = OriginalMesh->clone();
    filter->setSharedMesh(MeshClone);
    renderer = getComponent<engine::Renderer>();

    const std::vector<engine::vec3>& rest = MeshClone->vertices();
    jv.clear();
    jv.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i)
        jv.emplace_back(static_cast<std::int32_t>(i), transform().transformPoint(rest[i]));
    if (renderer) bounds = renderer->bounds();
}

void JellyMesh::onFixedUpdate() {
    if (!OriginalMesh || !MeshClone) return;
    vertexArray = OriginalMesh->vertices();
    if (!Sleep) {
        const float top = bounds.max().y;
        const float height = bounds.size().y;
        for (JellyVertex& spring : jv) {
            const auto k = static_cast<std::size_t>(spring.ID);
            if (k >= vertexArray.size()) continue;
            target = transform().transformPoint(vertexArray[k]);
            // A flat box gives no height to spread the wobble over; every vertex then counts as top.
            intensity = Intensity * (height > 0 ? 1 - (top - target.y) / height : 1);
            spring.Shake(target, Mass, stiffness, damping);
            target = transform().inverseTransformPoint(spring.Position);
            // With bounds from y 0 to 2 and Intensity 0.2, a vertex at y 0.5 takes 0.2 * 0.25 =
            // 0.05 of the offset. The clamp matters once the object leaves those bounds: below
            // them the weight would turn negative.
            vertexArray[k] += (target - vertexArray[k]) * std::clamp(intensity, 0.0f, 1.0f);
        }
    }
    MeshClone->setVertices(vertexArray);
}
