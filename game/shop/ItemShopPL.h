#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"

namespace engine {
class Material;
}

// One item of the outfit shop, bound to its button: puts its material on the displayed racer.
class ItemShopPL : public engine::Component {
public:
    enum class MaterialType : std::int32_t { Skin = 0, Shirt = 1, Short = 2 };

    std::shared_ptr<engine::Material> material;
    MaterialType type = MaterialType::Skin;

    // The button action: hands the material to the shop screen (the canvas tagged "MainCanvas") as a
    // shirt or shorts pick. A Skin item does nothing.
    void ApplicMaterial();

    void describe(engine::Fields& f) override;
};
