#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Image;
}
class ItemShopPL;
class PlayerData;

// The face of an outfit shop tile (beside its ItemShopPL): the swatch takes the colour of the tile's
// material, and the mark shows while that material is the displayed racer's saved shirt or shorts.
// A see-through material ("no garment") keeps the swatch as the template draws it.
class OutfitSwatch : public engine::Component {
public:
    engine::Ref<engine::ui::Image> swatch;
    engine::Ref<engine::ui::Image> selectMark;

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onUpdate() override;

private:
    PlayerData* profile();

    engine::Ref<PlayerData> shown;
};
