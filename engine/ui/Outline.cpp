/*
 * Mirrors one distance across both axes: (2, 3) also yields (2, -3), (-2, 3) and (-2, -3).
 */
#include "engine/ui/Outline.h"

namespace engine::ui {

std::vector<vec2> Outline::offsets() const {
    vec2 d = effectDistance();
    return {d, vec2(d.x, -d.y), vec2(-d.x, d.y), -d};
}

}  // namespace engine::ui
