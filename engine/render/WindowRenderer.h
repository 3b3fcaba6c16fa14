#pragma once
#include "engine/core/RuntimeSystem.h"

namespace engine {

class Runtime;
class GlRenderer;

// The renderer of window runs (Runtime::system<WindowRenderer>(), attached by WindowHost::open). In
// the render step (Runtime::frame, step 14) it works out the frame exactly as the null renderer does
// (the same frame builder, for a screen of Screen::width() x Screen::height(), after the UI has
// submitted), draws it with the attached GL renderer into the window's framebuffer and records what
// was drawn in RenderWorld::lastFrameStats(); the host presents the picture after the frame. With the
// development view on, the last frame's cost is added as text first. Detached, it does nothing.
class WindowRenderer : public RuntimeSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::WindowRenderer;

    explicit WindowRenderer(Runtime& runtime);

    // The GL renderer to draw with; its context is current whenever the runtime runs a frame. Null
    // detaches (the host does so before its context goes).
    void attach(GlRenderer* renderer) { renderer_ = renderer; }
    GlRenderer* renderer() const { return renderer_; }

    void render() override;

private:
    Runtime& runtime_;
    GlRenderer* renderer_ = nullptr;
};

}  // namespace engine
