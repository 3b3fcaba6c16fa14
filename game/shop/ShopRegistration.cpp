/*
 * Adds the shop's component types to the global registry, each under a string equal to its class
 * name. A new shop component needs its include and its line here to be registered with the others.
 */
#include "game/shop/ShopRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/shop/CatalogueLineup.h"
#include "game/shop/ItemShopPL.h"
#include "game/shop/OutfitSwatch.h"
#include "game/shop/ShopController.h"
#include "game/shop/ShopItem.h"
#include "game/shop/UIShopOperations.h"

void registerShopTypes() {
    auto& components = ::engine::ComponentRegistry::global();
    components.add<CatalogueLineup>("CatalogueLineup");
    components.add<ItemShopPL>("ItemShopPL");
    components.add<OutfitSwatch>("OutfitSwatch");
    components.add<ShopController>("ShopController");
    components.add<ShopItem>("ShopItem");
    components.add<UIShopOperations>("UIShopOperations");
}
