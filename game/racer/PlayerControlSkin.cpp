// PlayerControl: the displayed skin and weapon. Every racer shows the skin and weapon stored for the
// device's player, looked up in the catalogues the ResourceManager holds.
#include <optional>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/ParticleSystem.h"
#include "game/catalogue/CharacterPart.h"
#include "game/catalogue/SkinInfo.h"
#include "game/catalogue/WeaponInfo.h"
#include "game/profile/HandleMaterials.h"
#include "game/profile/ResourceManager.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/WeaponStas.h"

namespace {

// A missing effect or hand is skipped. Zeroing the local position puts the thing at the hand
// wherever it was before; its rotation is not set here.
void hangOn(engine::Transform* thing, engine::Transform* hand) {
    if (!thing || !hand) return;
    thing->setParent(hand);
    thing->setLocalPosition(engine::vec3(0));
}

}  // namespace

// Must succeed before ShowWeapon, which finds the hand and the animator through the `anim` set
// here. The catalogue and parent checks come before the old child is destroyed, so those early
// returns leave the placeholder in place.
void PlayerControl::ShowSkin() {
    const std::string where = "PlayerControl on '" + sceneObject().name() + "': ";
    ResourceManager* resources = ResourceManager::Instance();
    // Without a catalogue (a scene run on its own) the template's placeholder keeps the racer moving.
    if (!resources || !resources->skinInfo) {
        engine::Log::warning(where + "no skin catalogue; the placeholder character stays");
        return;
    }
    if (!skinParent) {
        engine::Log::error(where + "no skinParent to show the skin under");
        return;
    }
    if (skinParent->childCount() > 0) runtime().destroy(&skinParent->child(0)->sceneObject());

    const std::string skinName = resources->PlayerData().skinName();
    engine::TemplateRef prefab = resources->skinInfo->GetPrefabByName(skinName);
    // An unknown skin name and a failed instantiation both end as null and share the error branch
    // below.
    engine::SceneObject* skin =
        prefab ? runtime().instantiate(prefab.path, std::nullopt, std::nullopt, skinParent.get()) : nullptr;
    if (!skin) {
        engine::Log::error(where + "the skin \"" + skinName + "\" has no model to show");
        return;
    }

    // The fight gives the skin the receiver of its animation events.
    OnSkinShown.Send(skin);
    // The outfit PlayerData put on the placeholder moves to the skin.
    if (auto* outfit = getComponent<HandleMaterials>()) outfit->DressSkin(skin);

    // From here on the jump parameters, the skin's turning and the hit trigger go to the new
    // skin's animator instead of the placeholder's.
    anim = skin->getComponent<engine::Animator>();
    auto* part = skin->getComponent<CharacterPart>();
    if (!anim || !part) {
        engine::Log::error(where + "the skin '" + skin->name() + "' lacks its Animator or CharacterPart");
        return;
    }
    // The null tests come first because the transform is reached through the effect itself; a
    // racer may lack one of the three.
    hangOn(trail ? &trail->transform() : nullptr, part->rightHand.get());
    hangOn(trail1 ? &trail1->transform() : nullptr, part->leftHand.get());
    hangOn(chargeEffect ? &chargeEffect->transform() : nullptr, part->rightHand.get());

    // Runs after the hand effects are attached, so particle systems among them now belong to the
    // skin's hierarchy too.
    for (engine::ParticleSystem* ps : skin->getComponentsInChildren<engine::ParticleSystem>())
        ps->play(false);
}

// Leaves weaponStas on one of two objects: the skin when the weapon has no prefab, otherwise the
// weapon instance in the right hand. The record goes to whichever of them was chosen.
void PlayerControl::ShowWeapon() {
    const std::string where = "PlayerControl on '" + sceneObject().name() + "': ";
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources || !resources->weaponInfo) {
        engine::Log::warning(where + "no weapon catalogue; the racer holds nothing");
        return;
    }
    engine::Animator* skinAnimator = anim.get();
    if (!skinAnimator) {
        engine::Log::error(where + "no skin animator to equip a weapon on");
        return;
    }
    auto* part = skinAnimator->getComponent<CharacterPart>();
    const std::string weaponName = resources->PlayerData().weaponName();
    // The cast gives null when the catalogue returns nothing or a record of another type, and that
    // null is passed on to setWeaponData.
    auto record = std::dynamic_pointer_cast<WeaponData>(resources->weaponInfo->GetDataByname(weaponName));
    engine::TemplateRef prefab = resources->weaponInfo->GetPrefabByName(weaponName);

    // Decided before the hand is checked, so a skin without a right hand can still take a record
    // that needs no model.
    if (!prefab) {
        // Bare hands: the record sits on the skin itself.
        auto* stas = skinAnimator->sceneObject().addComponent<WeaponStas>();
        weaponStas = stas;
        stas->setWeaponData(record);
        return;
    }
    if (!part || !part->rightHand) {
        engine::Log::error(where + "the skin has no right hand to hold \"" + weaponName + "\"");
        return;
    }
    engine::SceneObject* weapon =
        runtime().instantiate(prefab.path, std::nullopt, std::nullopt, part->rightHand.get());
    if (!weapon) return;
    auto* stas = weapon->getComponent<WeaponStas>();
    // Stored before the test, so a weapon without the component clears the field rather than
    // leaving an earlier one in it.
    weaponStas = stas;
    if (!stas) {
        engine::Log::error(where + "the weapon '" + weapon->name() + "' carries no WeaponStas");
        return;
    }
    stas->setWeaponData(record);
    // The sound is optional; a weapon without an AudioSource appears silently.
    if (auto* sound = weapon->getComponent<engine::AudioSource>()) sound->play();
}
