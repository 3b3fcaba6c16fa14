/*
 * Hands debug lines to the current runtime's RenderWorld, which holds both the line list and the
 * development view flag. With no current runtime, lines are dropped, the queries answer false and
 * setting the flag does nothing.
 */
#include "engine/render/Debug.h"

#include "engine/core/Runtime.h"
#include "engine/render/RenderWorld.h"

namespace engine {

void Debug::drawLine(const vec3& from, const vec3& to, const Color& color, float duration, bool depthTest) {
    Runtime* rt = Runtime::currentOrNull();
    if (!rt) return;
    RenderWorld& world = rt->system<RenderWorld>();
    if (!world.developmentView() && !world.framesRead()) return;  // see linesKept()
    const TimeState& t = rt->timeState();
    // Unscaled time keeps the duration in real seconds whatever the game's time scale. A negative
    // duration counts as 0; 2.5 asked for at time 10 lasts until 12.5.
    world.debugLines().add(DebugLine{from, to, color, depthTest, t.frameCount,
                                     t.unscaledTime + static_cast<double>(std::max(0.0f, duration))},
                           t.unscaledTime);
}

void Debug::drawRay(const vec3& origin, const vec3& direction, const Color& color, float duration,
                    bool depthTest) {
    drawLine(origin, origin + direction, color, duration, depthTest);
}

bool Debug::linesKept() {
    Runtime* rt = Runtime::currentOrNull();
    if (!rt) return false;
    const RenderWorld& world = rt->system<RenderWorld>();
    return world.developmentView() || world.framesRead();
}

bool Debug::developmentView() {
    Runtime* rt = Runtime::currentOrNull();
    return rt && rt->system<RenderWorld>().developmentView();
}

void Debug::setDevelopmentView(bool on) {
    if (Runtime* rt = Runtime::currentOrNull()) rt->system<RenderWorld>().setDevelopmentView(on);
}

}  // namespace engine
