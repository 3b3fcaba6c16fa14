/*
 * Keeps a renderer in its runtime's RenderWorld registry while it is enabled, and describes its
 * materials and shadow flags as fields.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderWorld.h"

namespace engine {

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    // Slot 0 does not exist in an empty array, so it has to be created before it can be assigned.
    if (materials_.empty())
        materials_.push_back(std::move(m));
    else
        materials_[0] = std::move(m);
}

void Renderer::describe(Fields& f) {
    f.field("materials", materials_);
    f.field("castShadows", castShadows_);
    f.field("receiveShadows", receiveShadows_);
}

void Renderer::onEnable() {
    runtime().system<RenderWorld>().renderers.add(this);
}

void Renderer::onDisable() {
    runtime().system<RenderWorld>().renderers.remove(this);
}

}  // namespace engine
