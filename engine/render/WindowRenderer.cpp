/*
 * Draws the runtime's frame through the attached GL renderer, and in the development view first
 * adds a line of cost figures read from the RenderWorld.
 */
#include "engine/render/WindowRenderer.h"

#include <cstdio>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/render/DebugText.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderWorld.h"

namespace engine {

WindowRenderer::WindowRenderer(Runtime& runtime) : runtime_(runtime) {
    // Registers at construction, whether or not a renderer gets attached later.
    runtime.system<RenderWorld>().addFrameReader();
}

void WindowRenderer::render() {
    if (!renderer_) return;
    RenderWorld& world = runtime_.system<RenderWorld>();
    if (world.developmentView()) {
        // The last frame's cost, in the corner of the development view.
        const RenderStats& st = world.lastFrameStats();
        char line[160];
        // The delta is in seconds, so 0.0167 prints as 16.7 ms.
        std::snprintf(line, sizeof line, "%.1f ms  %d draws (%d shadow)  %d instances  %d particles",
                      static_cast<double>(runtime_.timeState().unscaledDeltaTime) * 1000.0, st.drawCalls,
                      st.shadowDrawCalls, st.instances, st.particles);
        float y = static_cast<float>(Screen::height()) - 20;
        // A dark copy offset by one goes first, so the light text stays readable on bright scenes.
        DebugText::draw(line, 7, y + 1, 14, Color(0, 0, 0, 0.8f));
        DebugText::draw(line, 6, y, 14, Color(1, 1, 0.6f, 1));
    }
    renderer_->renderRuntime(runtime_, Screen::width(), Screen::height());
}

}  // namespace engine
