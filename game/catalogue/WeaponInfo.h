#pragma once
#include <memory>
#include <vector>

#include "game/catalogue/ShopItemInfo.h"
#include "game/catalogue/WeaponData.h"

// The weapon catalogue. Content file content/<path>.json (e.g. "catalogue/Weapons"):
//   { "weapons": [ {"name": "Bat", "prefab": "templates/weapons/Bat", "avatar": "sprites/catalogue/Bat",
//                   "EAnimation": "animators/overrides/Bat", "skillPrefab": "templates/...",
//                   "skillEffect": "templates/...", "attackEffect": "templates/...",
//                   "attackEffectSpawnOffset": [0, 2, 0], "attackCount": 2, "attackSound": "sounds/hit"} ] }
// Every key but "name" may be left out or null (none). Faults are reported as for SkinInfo.
class WeaponInfo : public ShopItemInfo {
public:
    std::vector<std::shared_ptr<WeaponData>> weapons;

    std::size_t entryCount() const override { return weapons.size(); }
    std::shared_ptr<ShopItemData> entryAt(std::size_t index) const override { return weapons.at(index); }
};

// Lets the asset cache load weapon catalogues; the folder's registration calls it once.
void registerWeaponInfoLoader();
