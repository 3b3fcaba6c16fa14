/*
 * Gathers mesh pieces with their world matrices, then writes the combined mesh to the filter and
 * collider on its own object. Switching off and merging happen in one pass, run from onStart.
 */
#include "game/meshes/CombineAllMeshs.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

void CombineAllMeshs::combineMeshs() {
    std::vector<engine::CombineInstance> pieces;
    for (engine::MeshFilter* filter : getComponentsInChildren<engine::MeshFilter>()) {
        // A filter without a mesh adds no piece, but its object is still switched off.
        if (filter->sharedMesh())
            pieces.push_back({filter->sharedMesh(), filter->transform().localToWorldMatrix()});
        filter->sceneObject().setActive(false);
    }

    auto* filter = getComponent<engine::MeshFilter>();
    auto* collider = getComponent<engine::MeshCollider>();
    if (!filter || !collider) {
        engine::Log::error("CombineAllMeshs on '" + sceneObject().name() +
                           "': needs a MeshFilter and a MeshCollider");
        return;
    }
    std::shared_ptr<engine::Mesh> combined = engine::Mesh::combine(pieces);
    filter->setSharedMesh(combined);
    const std::vector<uint32_t> indices = combined->allTriangles();
    // Vertices and indices come from the same combined mesh, so the collider matches what is
    // drawn.
    collider->setMesh(combined->vertices(), std::vector<int>(indices.begin(), indices.end()));
    // The loop switched this object off too, through its own mesh filter.
    sceneObject().setActive(true);
}
