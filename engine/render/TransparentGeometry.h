#pragma once
#include <vector>

#include "engine/render/RenderFrame.h"

namespace engine {

// The world-space triangles of see-through items, so that a run of items with different meshes,
// colours and placements goes to the GPU as one draw (RenderFrame::drawTogether). Vertices carry
// what an opaque instance carries otherwise: the material colour times the vertex colour, texture
// coordinates with the material's tiling and offset applied, the surface and the emission. Triangles of
// mirroring transforms are turned round, so every triangle winds as an unmirrored one does.
class TransparentGeometry {
public:
    // The lit program's per-vertex inputs (locations 0 to 3), then its surface and emission ones.
    struct Vertex {
        vec3 position;
        vec3 normal;
        vec2 uv;
        Color color;
        vec4 surface;   // rim, gloss, waves, glow
        vec4 emission;  // rgb, unused
    };

    // Appends three vertices per triangle of every instance of `item`, in instance order.
    static void append(const RenderFrame::MeshBatch& item, std::vector<Vertex>& out);
};

}  // namespace engine
