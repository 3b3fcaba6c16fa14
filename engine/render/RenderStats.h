#pragma once

namespace engine {

// What one frame cost the renderer. The window renderer counts its real GL draw calls; the null
// renderer counts the calls the window renderer would make for the same scene.
struct RenderStats {
    int drawCalls = 0;        // every draw call of the frame, all passes
    int shadowDrawCalls = 0;  // of which in the shadow pass
    int opaqueBatches = 0;    // instanced draws of opaque geometry
    int transparentDraws = 0;
    int particleDraws = 0;
    int overlayDraws = 0;  // lines, screen quads, text
    int instances = 0;     // mesh instances drawn (opaque + transparent)
    int particles = 0;
    long long triangles = 0;
    long long frame = -1;
};

}  // namespace engine
