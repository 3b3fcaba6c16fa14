#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui
class ShopItemData;

// One tile of the skin and weapon shop: the entry's picture, a mark while the entry is chosen, and a
// button that chooses it.
class ShopItem : public engine::Component {
public:
    engine::Ref<engine::ui::Image> avatar;
    // Shown while the entry's name is the inventory's current skin or weapon.
    engine::Ref<engine::ui::Image> selectMark;
    engine::Ref<engine::ui::Button> setDataBtn;
    // Where a tile template may hold a preview model; emptied when the tile is bound.
    engine::Ref<engine::Transform> skinParent;

    // Binds the tile to a catalogue entry and shows its picture.
    void SetData(std::shared_ptr<ShopItemData> itemData);
    // The click action: applies the bound entry.
    virtual void SetData();

    const std::shared_ptr<ShopItemData>& ItemData() const { return itemData; }

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onUpdate() override;

private:
    std::shared_ptr<ShopItemData> itemData;
};
