#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "game/catalogue/ShopItemData.h"

namespace engine {
class AudioClip;
}
class EquipmentAnimationInfo;

// A weapon entry, with what the finish fight needs of it. Bare hands are the weapon named "Hand".
class WeaponData : public ShopItemData {
public:
    // The animation set the racer gets while holding this weapon.
    std::shared_ptr<EquipmentAnimationInfo> EAnimation;
    // Created in the racer's right hand when its jump attack starts.
    engine::TemplateRef skillPrefab;
    // Created at the target when the skill strikes.
    engine::TemplateRef skillEffect;
    // Created at an attacked enemy, at its position plus attackEffectSpawnOffset.
    engine::TemplateRef attackEffect;
    engine::vec3 attackEffectSpawnOffset{0};
    // Number of ordinary attack variants.
    std::int32_t attackCount = 0;
    std::shared_ptr<engine::AudioClip> attackSound;

    // Shows and chooses this weapon on the skin and weapon shop screen (ShopItemApply.cpp).
    void Apply() override;
};
