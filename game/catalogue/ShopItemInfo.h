#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Fields.h"

class ShopItemData;

// A catalogue asset: entries keyed by name, authored as content and never changed at run time.
//
// Lookup rule, shared by both operations: the first entry whose name equals the given one exactly
// (ordinal, case-sensitive), else the catalogue's first entry. So an unknown or empty stored name
// falls back to the first entry. An empty catalogue is a content fault: null, and an error logged.
class ShopItemInfo : public engine::Asset {
public:
    std::shared_ptr<ShopItemData> GetDataByname(const std::string& itemName) const;
    // The prefab of the entry GetDataByname gives (none for an entry without a model).
    engine::TemplateRef GetPrefabByName(const std::string& skinName) const;

    virtual std::size_t entryCount() const = 0;
    virtual std::shared_ptr<ShopItemData> entryAt(std::size_t index) const = 0;
};
