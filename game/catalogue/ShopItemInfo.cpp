/*
 * Finds catalogue entries by name with a linear scan over entryCount() and entryAt(); the prefab
 * lookup builds on the same search.
 */
#include "game/catalogue/ShopItemInfo.h"

#include "engine/core/Log.h"
#include "game/catalogue/ShopItemData.h"

std::shared_ptr<ShopItemData> ShopItemInfo::GetDataByname(const std::string& itemName) const {
    const std::size_t count = entryCount();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<ShopItemData> entry = entryAt(i);
        if (entry && entry->name == itemName) return entry;
    }
    if (count == 0) {
        engine::Log::error("Catalogue '" + assetPath() + "' is empty: no entry for \"" + itemName + "\"");
        return nullptr;
    }
    // An unknown name falls back to the first entry, so a non-null result does not prove that the
    // name exists.
    return entryAt(0);
}

engine::TemplateRef ShopItemInfo::GetPrefabByName(const std::string& skinName) const {
    std::shared_ptr<ShopItemData> entry = GetDataByname(skinName);
    return entry ? entry->prefab : engine::TemplateRef{};
}
