#pragma once
#include "engine/core/Math.h"

namespace engine {

// Debug lines in world space, shown only in the development view of a window (F3). Calls are
// cheap and safe in headless runs; a line of duration 0 lasts one frame, longer ones that many
// real seconds.
class Debug {
public:
    static void drawLine(const vec3& from, const vec3& to, const Color& color = Color(1), float duration = 0,
                         bool depthTest = true);
    static void drawRay(const vec3& origin, const vec3& direction, const Color& color = Color(1),
                        float duration = 0, bool depthTest = true);
    static bool developmentView();
    // Whether a line drawn now is kept (the development view is on, or a renderer works out the
    // frames); callers can skip working out lines nobody keeps.
    static bool linesKept();
    static void setDevelopmentView(bool on);
};

}  // namespace engine
