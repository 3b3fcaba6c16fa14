/*
 * Binds one shop tile to a catalogue entry, chooses that entry on a click and keeps its mark
 * current. Binding replaces the stored entry and picture; a click runs the entry's Apply, which
 * hands it to the shop screen. The tile is not told the outcome: onUpdate compares names with the
 * inventory instead, so choosing another tile also clears this one's mark.
 */
#include "game/shop/ShopItem.h"

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/catalogue/CharacterPart.h"
#include "game/catalogue/ShopItemData.h"
#include "game/profile/ResourceManager.h"
#include "game/racer/WeaponStas.h"

void ShopItem::describe(engine::Fields& f) {
    f.field("avatar", avatar).field("selectMark", selectMark).field("setDataBtn", setDataBtn);
    f.field("skinParent", skinParent);
    // SetData is overloaded, so the cast picks the one without arguments, here and for the click
    // listener.
    f.method("SetData", static_cast<void (ShopItem::*)()>(&ShopItem::SetData));
}

void ShopItem::onStart() {
    if (setDataBtn)
        setDataBtn->onClick.addListener(this, static_cast<void (ShopItem::*)()>(&ShopItem::SetData));
}

void ShopItem::SetData(std::shared_ptr<ShopItemData> data) {
    if (skinParent) {
        if (auto* model = skinParent->sceneObject().getComponentInChildren<CharacterPart>(true))
            runtime().destroy(&model->sceneObject());
        if (auto* weapon = skinParent->sceneObject().getComponentInChildren<WeaponStas>(true))
            runtime().destroy(&weapon->sceneObject());
    }
    itemData = std::move(data);
    if (avatar && itemData) avatar->setSprite(itemData->avatar);
}

void ShopItem::SetData() {
    if (itemData) itemData->Apply();
}

void ShopItem::onUpdate() {
    ResourceManager* resources = ResourceManager::Instance();
    // Until an entry is bound, the mark keeps whatever state it already had.
    if (!itemData || !resources || !selectMark) return;
    const GameData::PlayerData& inventory = resources->PlayerData();
    selectMark->sceneObject().setActive(itemData->name == inventory.skinName() ||
                                        itemData->name == inventory.weaponName());
}
