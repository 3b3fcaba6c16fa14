/*
 * Carries the outfit shop's actions over to components of the displayed racer. Picks go to its
 * HandleMaterials, and the way back reads its PlayerData for the level to load. Components are
 * looked up again on each call and not kept, so replacing the racer needs no update here. A lookup
 * that finds nothing logs an error and leaves everything unchanged.
 */
#include "game/shop/UIShopOperations.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/FieldsRefs.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "game/profile/HandleMaterials.h"
#include "game/profile/PlayerData.h"

void UIShopOperations::describe(engine::Fields& f) {
    f.field("player", player);
    f.method("SetShirtMaterial", &UIShopOperations::SetShirtMaterial);
    f.method("SetShortMaterial", &UIShopOperations::SetShortMaterial);
    f.method("ReturnToHome", &UIShopOperations::ReturnToHome);
}

void UIShopOperations::onCreate() {
    if (!player) return;
    if (auto* animator = player->getComponentInChildren<engine::Animator>(true))
        animator->setTrigger("Finish");
}

void UIShopOperations::SetShirtMaterial(std::shared_ptr<engine::Material> shopMat) {
    // A missing racer and a racer without the component both give null, so the one check below
    // covers both.
    HandleMaterials* handle = player ? player->getComponent<HandleMaterials>() : nullptr;
    if (!handle) {
        engine::Log::error("UIShopOperations: the displayed racer has no HandleMaterials");
        return;
    }
    handle->ChangeShirtMaterial(std::move(shopMat));
}

void UIShopOperations::SetShortMaterial(std::shared_ptr<engine::Material> shopMat) {
    HandleMaterials* handle = player ? player->getComponent<HandleMaterials>() : nullptr;
    if (!handle) {
        engine::Log::error("UIShopOperations: the displayed racer has no HandleMaterials");
        return;
    }
    handle->ChangeShortMaterial(std::move(shopMat));
}

// With an unlocked level of 3 this loads "New Level 3"; without a profile the shop stays open.
void UIShopOperations::ReturnToHome() {
    PlayerData* profile = player ? player->getComponent<PlayerData>() : nullptr;
    if (!profile) {
        engine::Log::error("UIShopOperations: the displayed racer has no PlayerData");
        return;
    }
    // Outside a room the networking service's level load is a plain scene load.
    runtime().loadScene("New Level " + std::to_string(profile->data.unlockedLevel()));
}
