#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Bounds.h"

namespace engine {
class Mesh;
class Renderer;
}  // namespace engine

// Makes a mesh wobble like jelly: every vertex hangs on a damped spring whose end chases where the
// object's motion puts the vertex, and the drawn vertex is pulled towards the spring's end, more the
// higher it sits in the object's bounds at creation. The mesh filter draws a private copy of the
// authored mesh; the authored one is never changed.
//
// Scene fields: "Intensity" (0.2), "Mass" (0.4), "stiffness" (0.2), "damping" (0.75), "Sleep" (false).
class JellyMesh : public engine::Component {
public:
    class JellyVertex {
    public:
        std::int32_t ID = 0;
        engine::vec3 Position{0};
        engine::vec3 velocity{0};
        engine::vec3 Force{0};

        JellyVertex(std::int32_t _id, const engine::vec3& _pos) : ID(_id), Position(_pos) {}
        // One spring step towards `target`: force, then velocity (damped), then position.
        void Shake(const engine::vec3& target, float m, float s, float d);
    };

    float Intensity = 0.2f;
    float Mass = 0.4f;
    float stiffness = 0.2f;
    float damping = 0.75f;
    std::shared_ptr<engine::Mesh> OriginalMesh;
    std::shared_ptr<engine::Mesh> MeshClone;
    engine::Ref<engine::Renderer> renderer;
    std::vector<JellyVertex> jv;
    std::vector<engine::vec3> vertexArray;
    // Resets the mesh to its rest shape at every physics tick; nothing moves.
    bool Sleep = false;
    engine::vec3 target{0};
    float intensity = 0;
    // The renderer's world bounds at creation; not updated afterwards.
    engine::Bounds bounds;

    void describe(engine::Fields& f) override;
    void onCreate() override;
    void onFixedUpdate() override;
};
