/*
 * Passes a shop item's material to the shop screen when its button is pressed, choosing the setter
 * by the item's type.
 */
#include "game/shop/ItemShopPL.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "game/shop/UIShopOperations.h"

void ItemShopPL::describe(engine::Fields& f) {
    f.field("material", material);
    f.field("type", type);
    f.method("ApplicMaterial", &ItemShopPL::ApplicMaterial);
}

void ItemShopPL::ApplicMaterial() {
    // Looked up on every press and not kept. The lookup comes before the type check, so a missing
    // shop screen is logged for a Skin item too.
    engine::SceneObject* canvas = runtime().findWithTag("MainCanvas");
    UIShopOperations* shop = canvas ? canvas->getComponent<UIShopOperations>() : nullptr;
    if (!shop) {
        engine::Log::error("ItemShopPL on " + name() + ": no UIShopOperations on a \"MainCanvas\" object");
        return;
    }
    if (type == MaterialType::Short)
        shop->SetShortMaterial(material);
    else if (type == MaterialType::Shirt)
        shop->SetShirtMaterial(material);
}
