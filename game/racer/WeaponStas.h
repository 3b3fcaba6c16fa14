#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/catalogue/WeaponData.h"

class PlayerControl;

// The equipped weapon of a racer: on the weapon's model, or on the skin itself for a weapon without a
// model. The finish fight reads the weapon's record here (PlayerControl::weaponStas->weaponData).
//
// Writing a record (setWeaponData) plays every active particle system of this object and its
// children, finds the racer's PlayerControl above and gives the racer's animator the weapon's
// animation set. A record without an animation set, or no PlayerControl above, stops that with an
// error after the particle systems were started. Writing none stores none and does nothing else.
class WeaponStas : public engine::Component {
public:
    std::shared_ptr< ::WeaponData> weaponData;

    const std::shared_ptr< ::WeaponData>& WeaponData() const { return weaponData; }
    void setWeaponData(std::shared_ptr< ::WeaponData> value);

    void describe(engine::Fields& f) override;

private:
    void Init();

    engine::Ref<PlayerControl> player;
};
