#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

// On a gun. The template keeps it switched off, so a gun lying in its pickup stays quiet; from its
// first enable on (the pickup) the gun fires a bullet every half second of game time for as long as
// the gun exists.
class ShootSc : public engine::Component {
public:
    static constexpr float kFireInterval = 0.5f;

    engine::TemplateRef bulletPrefab;
    engine::Ref<engine::Transform> spawnPoint;
    engine::Ref<engine::Transform> targetTest;

    // One bullet at the muzzle, unrotated: it finds its own way.
    void Shoot();

    void describe(engine::Fields& f) override;
    void onStart() override;

private:
    engine::Routine fire();

    bool faultReported = false;
};
