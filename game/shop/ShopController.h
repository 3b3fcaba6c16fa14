#pragma once
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "game/framework/Singleton.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
class SkinData;
class WeaponData;

// The skin and weapon shop screen: one tile per catalogue entry, the chosen skin's model with the
// chosen weapon in its right hand. A choice changes the inventory record in memory at once; only
// QuitShop writes the inventory file.
class ShopController : public Utility::Singleton<ShopController> {
public:
    // Anchor under which the displayed skin model is created.
    engine::Ref<engine::Transform> playerParent;
    engine::Ref<engine::Transform> skinParent;
    engine::TemplateRef skinPrefab;
    engine::Ref<engine::Transform> weaponParent;
    engine::TemplateRef weaponPrefab;
    // The displayed skin model.
    engine::Ref<engine::SceneObject> currentSkin;

    // Shows the skin and stores its name; the chosen weapon moves into the new model's hand.
    void SetSkin(const SkinData* skinData);
    // Puts the weapon's model (if it has one) into the displayed model's right hand and stores its name.
    void SetWeapon(const WeaponData* weaponData);
    // Destroys every child present now (at the end of the frame); children added later stay.
    void ClearChild(engine::Transform* parent);
    // Writes the inventory file and goes back to the level being played.
    void QuitShop();

    void describe(engine::Fields& f) override;
    // Without the resource holder (the shop opened as the first scene) the user is sent home.
    void onStart() override;

private:
    void SetData();
};
