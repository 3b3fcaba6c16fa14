#pragma once
#include "engine/core/RuntimeSystem.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderStats.h"

namespace engine {

class Runtime;

// The renderer of windowless runs. Scene code is the same as in a window (renderers, cameras,
// particle systems all work without GL); this system, once created with
// runtime.system<NullRenderer>(), works out each frame in the render step exactly as the window
// renderer would and records the draw calls it would make in RenderWorld::lastFrameStats(). Without
// it a headless run spends nothing on rendering.
class NullRenderer : public RuntimeSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::NullRenderer;

    explicit NullRenderer(Runtime& runtime);

    void render() override;
    // The last frame worked out (kept for inspection by tests and tools).
    const RenderFrame& lastFrame() const { return frame_; }

    // Builds the current frame for a screen of width x height and returns its planned statistics.
    static RenderStats plan(Runtime& runtime, int width, int height, RenderFrame* out = nullptr);

private:
    Runtime& runtime_;
    RenderFrame frame_;
};

}  // namespace engine
