#pragma once
#include <memory>
#include <vector>

#include "game/catalogue/ShopItemInfo.h"
#include "game/catalogue/SkinData.h"

// The skin catalogue. Content file content/<path>.json (e.g. "catalogue/Skins"):
//   { "skins": [ {"name": "Jones", "prefab": "templates/skins/Jones", "avatar": "sprites/catalogue/Jones"} ]
//   }
// Loading fails, naming the JSON path, on an unknown key, a wrong value type or a missing template or
// picture, so a catalogue fault shows before a player meets it.
class SkinInfo : public ShopItemInfo {
public:
    std::vector<std::shared_ptr<SkinData>> skins;

    std::size_t entryCount() const override { return skins.size(); }
    std::shared_ptr<ShopItemData> entryAt(std::size_t index) const override { return skins.at(index); }
};

// Lets the asset cache load skin catalogues; the folder's registration calls it once.
void registerSkinInfoLoader();
