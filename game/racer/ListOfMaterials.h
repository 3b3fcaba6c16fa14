#pragma once
#include <memory>

#include "engine/render/Renderer.h"

// A saved material array of one renderer, so that it can be put back as it was. Materials are
// shared, never copied: the record holds the same materials the renderer held.
class ListOfMaterials {
public:
    engine::Renderer::MaterialArray mats;

    ListOfMaterials() = default;
    // The materials of an existing array.
    explicit ListOfMaterials(engine::Renderer::MaterialArray materials);
    // A new array of `length` slots, each `material`.
    ListOfMaterials(int length, std::shared_ptr<engine::Material> material);

    const engine::Renderer::MaterialArray& GetMats() const { return mats; }
};
