#include "engine/ui/Outline.h"

#include "engine/core/ComponentRegistry.h"

namespace engine::ui {

std::vector<vec2> Outline::offsets() const {
    vec2 d = effectDistance();
    return {d, vec2(d.x, -d.y), vec2(-d.x, d.y), -d};
}

}  // namespace engine::ui

VAULTRUN_COMPONENT_NAMED(engine::ui::Outline, "Outline");
