#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
class Mesh;
class SceneObject;
}  // namespace engine

// Builds running-surface slabs in code. The component itself has no fields; it only gives the
// operation a home in scenes that carry it.
class TerrainGenerator : public engine::Component {
public:
    struct TerrainDimensions {
        float Width = 0;
        float Length = 0;
        float StartBuffer = 0;
        float EndBuffer = 0;
        float Thickness = 0;
    };

    // A slab from x = -Width/2 to Width/2, y = -Thickness to 0 and z = -StartBuffer to
    // Length + EndBuffer, six flat-shaded faces, as a new root object named "Terrain" with a mesh
    // filter and a renderer drawing `terrainMaterial`. The object `terrainObject` refers to on entry
    // (the previous slab) is destroyed at the end of the frame; on return it refers to the new one.
    static void CreateTerrain(const TerrainDimensions& terrainDimensions,
                              std::shared_ptr<engine::Material> terrainMaterial,
                              engine::Ref<engine::SceneObject>& terrainObject);
    // The slab's mesh alone, named "Terrain".
    static std::shared_ptr<engine::Mesh> BuildMesh(const TerrainDimensions& terrainDimensions);
};
