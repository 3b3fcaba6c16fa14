#pragma once
#include "game/catalogue/ShopItemData.h"

// A skin entry: a whole character model.
class SkinData : public ShopItemData {
public:
    // Shows and chooses this skin on the skin and weapon shop screen (ShopItemApply.cpp).
    void Apply() override;
};
