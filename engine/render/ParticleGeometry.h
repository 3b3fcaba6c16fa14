#pragma once
#include "engine/render/RenderFrame.h"

namespace engine {

class ParticleSystem;

// Billboards of one particle system as triangles in world space, facing the view (or along their
// velocity, or flat on the ground, by the system's render mode).
class ParticleGeometry {
public:
    static void append(const ParticleSystem& system, const RenderFrame::View& view,
                       std::vector<RenderFrame::ParticleVertex>& out);
    // The camera-facing ribbon of a trail.
    static void appendTrail(const class TrailRenderer& trail, const RenderFrame::View& view,
                            std::vector<RenderFrame::ParticleVertex>& out);
    // Orders a batch's quads far to near.
    static void sortBackToFront(std::vector<RenderFrame::ParticleVertex>& vertices, const vec3& eye);
};

}  // namespace engine
