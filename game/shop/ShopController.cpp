/*
 * Fills the shop with skin and weapon tiles and shows the chosen skin, armed, on a display anchor.
 * Start-up leads through SetData to SetSkin, which in turn calls SetWeapon, since a fresh skin
 * arrives without the player's weapon. Picks change the profile held by ResourceManager at once,
 * but saving it is left to QuitShop. currentSkin links the steps: SetWeapon finds the hand through
 * it, so it must be set first.
 */
#include "game/shop/ShopController.h"

#include <optional>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkService.h"
#include "game/catalogue/CharacterPart.h"
#include "game/catalogue/SkinInfo.h"
#include "game/catalogue/WeaponInfo.h"
#include "game/profile/HandleMaterials.h"
#include "game/profile/ResourceManager.h"
#include "game/racer/WeaponStas.h"
#include "game/shop/ShopItem.h"

void ShopController::describe(engine::Fields& f) {
    Singleton<ShopController>::describe(f);
    f.field("playerParent", playerParent);
    f.field("skinParent", skinParent).field("skinPrefab", skinPrefab);
    f.field("weaponParent", weaponParent).field("weaponPrefab", weaponPrefab);
    f.field("currentSkin", currentSkin);
    f.method("QuitShop", &ShopController::QuitShop);
}

void ShopController::onStart() {
    // Without the resource holder the preload scene is opened instead, and SetData must not run
    // because it uses the holder unchecked.
    if (!ResourceManager::Instance()) {
        runtime().loadScene("_PreLoadScene");
        return;
    }
    SetData();
}

void ShopController::SetData() {
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources->skinInfo || !resources->weaponInfo) {
        engine::Log::error("ShopController: the resource holder has no skin or weapon catalogue");
        return;
    }
    // Old tiles are cleared before the new ones are made, so filling the shop again does not
    // double the lists.
    ClearChild(skinParent.get());
    ClearChild(weaponParent.get());

    // Generic over the entries because skins and weapons are lists of different types; each tile
    // gets its entry through ShopItem::SetData.
    auto fill = [this](const engine::TemplateRef& tile, engine::Transform* parent, const auto& entries) {
        for (const auto& entry : entries) {
            engine::SceneObject* made = runtime().instantiate(tile.path, std::nullopt, std::nullopt, parent);
            ShopItem* item = made ? made->getComponent<ShopItem>() : nullptr;
            if (!item) {
                engine::Log::error("ShopController: the tile template '" + tile.path + "' gives no ShopItem");
                // Leaves only the lambda: a bad skin template ends the skin list, and the weapon
                // list is still filled.
                return;
            }
            item->SetData(entry);
        }
    };
    fill(skinPrefab, skinParent.get(), resources->skinInfo->skins);
    fill(weaponPrefab, weaponParent.get(), resources->weaponInfo->weapons);

    const std::shared_ptr<ShopItemData> chosen =
        resources->skinInfo->GetDataByname(resources->PlayerData().skinName());
    // A name that finds no skin gives a null here, and SetSkin returns on null without touching
    // the display.
    SetSkin(dynamic_cast<const SkinData*>(chosen.get()));
}

void ShopController::SetSkin(const SkinData* skinData) {
    if (!skinData) return;
    ResourceManager* resources = ResourceManager::Instance();
    if (!playerParent || !resources) {
        engine::Log::error("ShopController: a skin needs playerParent and the resource holder");
        return;
    }
    // The previous model has to go before the new one is added under the same anchor, as the
    // clearing takes every child it finds there.
    ClearChild(playerParent.get());
    currentSkin = skinData->prefab ? runtime().instantiate(skinData->prefab.path, std::nullopt, std::nullopt,
                                                           playerParent.get())
                                   : nullptr;
    // A null skin already shows the default one; it stays null until the player picks another.
    if (resources->PlayerData().skinName() != skinData->name)
        resources->PlayerData().currentSkin = skinData->name;
    // The outfit shop's picks show on the displayed skin: the profile on the anchor dresses it.
    if (auto* outfit = playerParent->sceneObject().getComponent<HandleMaterials>(); outfit && currentSkin)
        outfit->DressSkin(currentSkin.get());

    // The hand of the new model does not yet hold the profile's weapon, so it is looked up by name
    // and equipped again. A null result is ignored by SetWeapon.
    if (resources->weaponInfo) {
        const std::shared_ptr<ShopItemData> held =
            resources->weaponInfo->GetDataByname(resources->PlayerData().weaponName());
        SetWeapon(dynamic_cast<const WeaponData*>(held.get()));
    }
    // Comes last, once the skin is dressed and armed. The search includes inactive objects, and a
    // skin without a prefab has nothing to animate.
    if (currentSkin)
        if (auto* animator = currentSkin->getComponentInChildren<engine::Animator>(true))
            animator->setTrigger("Ready");
}

void ShopController::SetWeapon(const WeaponData* weaponData) {
    if (!weaponData) return;
    ResourceManager* resources = ResourceManager::Instance();
    auto* part = currentSkin ? currentSkin->getComponent<CharacterPart>() : nullptr;
    engine::Transform* hand = part ? part->rightHand.get() : nullptr;
    if (!resources || !hand) {
        engine::Log::error(
            "ShopController: the displayed skin has no CharacterPart with a right hand for \"" +
            weaponData->name + "\"");
        return;
    }
    // The held weapon is recognised by its WeaponStas, inactive ones included. This search has to
    // come before the new model is made, or it could find and destroy that one.
    if (auto* held = hand->sceneObject().getComponentInChildren<WeaponStas>(true))
        runtime().destroy(&held->sceneObject());
    // A weapon without a prefab leaves the hand empty but is still recorded as the current one
    // below.
    if (weaponData->prefab) runtime().instantiate(weaponData->prefab.path, std::nullopt, std::nullopt, hand);
    if (resources->PlayerData().weaponName() != weaponData->name)
        resources->PlayerData().currentWeapon = weaponData->name;
}

// A null parent counts as having no children, so callers can pass an unset reference.
void ShopController::ClearChild(engine::Transform* parent) {
    if (!parent) return;
    // Destruction waits for the end of the frame, so the count holds still during the walk.
    for (int i = 0; i < parent->childCount(); ++i) runtime().destroy(&parent->child(i)->sceneObject());
}

void ShopController::QuitShop() {
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) {
        engine::Log::error("ShopController: no resource holder to save the choice in");
        return;
    }
    // Saved before the level change is requested, so the picks are handed over for saving while
    // the shop is still open. With currentLevel 3 the scene asked for is "Level_3".
    resources->SavePlayerData();
    engine::net::NetworkService::current().loadLevel("Level_" + std::to_string(resources->currentLevel));
}
