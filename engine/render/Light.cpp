/*
 * Keeps the RenderWorld light list in step with which lights are enabled, registering a raw
 * pointer on enable and removing it on disable, and ties scene field names to members.
 */
#include "engine/render/Light.h"

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderWorld.h"

namespace engine {

vec3 Light::direction() const {
    vec3 f = transform().forward();
    float len = glm::length(f);
    // A zero-length axis cannot be normalised, so the light then shines straight down.
    return len > 1e-6f ? f / len : vec3(0, -1, 0);
}

void Light::describe(Fields& f) {
    f.field("color", color_);
    f.field("intensity", intensity_);
    f.field("shadows", shadows_);
    f.field("shadowStrength", shadowStrength_);
    f.field("shadowDistance", shadowDistance_);
}

void Light::onEnable() {
    runtime().system<RenderWorld>().lights.add(this);
}

void Light::onDisable() {
    runtime().system<RenderWorld>().lights.remove(this);
}

}  // namespace engine
