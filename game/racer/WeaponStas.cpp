/*
 * Takes a weapon record and brings the weapon to life on its racer, in a fixed order: store the
 * record, start the particles, find the racer, assign the animations.
 */
#include "game/racer/WeaponStas.h"

#include "engine/animation/Animator.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "game/catalogue/EquipmentAnimationInfo.h"
#include "game/racer/PlayerControl.h"

void WeaponStas::describe(engine::Fields& f) {
    // The record comes from the catalogue at run time, never from scene data; dumps show its name.
    f.property("weaponData",
               [this]() -> engine::json { return weaponData ? engine::json(weaponData->name) : nullptr; });
}

// Going through here is what triggers Init. Code that assigns the public weaponData field
// directly, as the catalogue lineup does, gets the record stored and nothing more.
void WeaponStas::setWeaponData(std::shared_ptr< ::WeaponData> value) {
    weaponData = std::move(value);
    if (weaponData) Init();
}

// Needs a record: the log prefix reads its name before anything is checked, which is why
// setWeaponData calls this only for a non-null one.
void WeaponStas::Init() {
    for (engine::ParticleSystem* ps : getComponentsInChildren<engine::ParticleSystem>()) ps->play(false);
    player = getComponentInParent<PlayerControl>();
    const std::string where = "WeaponStas on '" + sceneObject().name() + "' (" + weaponData->name + "): ";
    if (!player) {
        engine::Log::error(where + "no PlayerControl above the weapon");
        return;
    }
    if (!weaponData->EAnimation) {
        engine::Log::error(where + "the weapon has no animation set");
        return;
    }
    weaponData->EAnimation->AssignEquipmentAnimation(player->anim.get());
}
