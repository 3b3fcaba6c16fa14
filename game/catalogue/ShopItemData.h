#pragma once
#include <memory>
#include <string>

#include "engine/core/Fields.h"

namespace engine::ui {
class Sprite;
}

// One entry of a catalogue, stored by value inside the catalogue asset and keyed by its name: what
// the inventory stores and what lookups compare.
class ShopItemData {
public:
    virtual ~ShopItemData() = default;

    std::string name;
    // For a skin the character model (with its animator and CharacterPart); for a weapon the weapon
    // model carrying WeaponStas, or none for a weapon without a model.
    engine::TemplateRef prefab;
    // The picture of the entry's shop tile.
    std::shared_ptr<engine::ui::Sprite> avatar;

    // The shop tile's action; the base does nothing.
    virtual void Apply() {}
};
