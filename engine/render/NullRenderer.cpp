/*
 * Works out a frame without drawing it and turns its contents into statistics. `plan` builds the
 * frame, counts its draws and stores the result in `RenderWorld`; `render` does this for the
 * current screen size and keeps the frame.
 */
#include "engine/render/NullRenderer.h"

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/RenderWorld.h"

namespace engine {

RenderStats NullRenderer::plan(Runtime& runtime, int width, int height, RenderFrame* out) {
    RenderWorld& world = runtime.system<RenderWorld>();
    FrameBuilder::Options o;
    o.width = width;
    o.height = height;
    o.developmentView = world.developmentView();
    RenderFrame frame = FrameBuilder::build(runtime, o);
    RenderStats s;
    s.drawCalls = frame.plannedDrawCalls();
    s.shadowDrawCalls = frame.plannedShadowDrawCalls();
    s.opaqueBatches = static_cast<int>(frame.opaque.size());
    s.transparentDraws = frame.plannedTransparentDrawCalls();
    s.particleDraws = static_cast<int>(frame.particles.size());
    s.overlayDraws = static_cast<int>(frame.overlay.size());
    // Lines cost at most two draws, one for those with depth test and one for those without: three
    // tested and two untested lines add 2.
    for (const auto& l : {true, false})
        for (const auto& line : frame.lines)
            if (line.depthTest == l) {
                ++s.overlayDraws;
                break;
            }
    s.instances = frame.instanceCount();
    // Each quad is stored as six vertices, two triangles.
    for (const auto& p : frame.particles) s.particles += static_cast<int>(p.vertices.size() / 6);
    s.triangles = frame.triangleCount();
    s.frame = runtime.timeState().frameCount;
    world.setLastFrameStats(s);
    // Moving the frame out empties it, so this must follow the counting.
    if (out) *out = std::move(frame);
    return s;
}

NullRenderer::NullRenderer(Runtime& runtime) : runtime_(runtime) {
    runtime.system<RenderWorld>().addFrameReader();
}

void NullRenderer::render() {
    plan(runtime_, Screen::width(), Screen::height(), &frame_);
}

}  // namespace engine
