/*
 * Paints a shop tile once on start and then, on every tick, compares the tile's material with what
 * the displayed racer's profile holds. Polling lets the mark go out when another tile is picked,
 * with no message between the tiles.
 */
#include "game/shop/OutfitSwatch.h"

#include "engine/core/Fields.h"
#include "engine/core/FieldsRefs.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "game/profile/PlayerData.h"
#include "game/shop/ItemShopPL.h"
#include "game/shop/UIShopOperations.h"

void OutfitSwatch::describe(engine::Fields& f) {
    f.field("swatch", swatch).field("selectMark", selectMark);
}

void OutfitSwatch::onStart() {
    auto* item = getComponent<ItemShopPL>();
    if (!swatch || !item || !item->material) return;
    const engine::Color c = item->material->color();
    // Only a fully clear material is left out. One with alpha 0.4 still colours the swatch, and
    // the next line makes it opaque so the colour can be read.
    if (item->material->transparent() && c.w <= 0.0f) return;
    swatch->setColor({c.x, c.y, c.z, 1.0f});
}

// The same racer the tile's pick goes to: the player of the "MainCanvas" shop screen.
PlayerData* OutfitSwatch::profile() {
    // Kept once found; until then each tick searches again, so a shop screen or player that
    // appears later is still picked up.
    if (shown) return shown.get();
    engine::SceneObject* canvas = runtime().findWithTag("MainCanvas");
    auto* shop = canvas ? canvas->getComponent<UIShopOperations>() : nullptr;
    if (shop && shop->player) shown = shop->player->getComponent<PlayerData>();
    return shown.get();
}

void OutfitSwatch::onUpdate() {
    auto* item = getComponent<ItemShopPL>();
    PlayerData* p = profile();
    if (!selectMark || !item || !item->material || !p) return;
    const std::string worn = item->type == ItemShopPL::MaterialType::Shirt   ? p->data.shirtMaterialName()
                             : item->type == ItemShopPL::MaterialType::Short ? p->data.shortMaterialName()
                                                                             : p->data.skinMaterialName();
    // The profile holds material names, so the match is by name and not by object.
    selectMark->sceneObject().setActive(worn == item->material->name());
}
