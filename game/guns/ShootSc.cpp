/*
 * Fires bullets from an endless routine that onStart begins. Shoot makes one shot and keeps no
 * timing of its own, so a call by name through describe adds a bullet without shifting the rhythm.
 */
#include "game/guns/ShootSc.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

void ShootSc::describe(engine::Fields& f) {
    f.field("bulletPrefab", bulletPrefab).field("spawnPoint", spawnPoint).field("targetTest", targetTest);
    f.method("Shoot", &ShootSc::Shoot);
}

void ShootSc::onStart() {
    startRoutine("fire", fire());
}

engine::Routine ShootSc::fire() {
    for (;;) {
        // The shot comes before the wait, so the first bullet is not delayed by an interval.
        Shoot();
        co_await engine::waitSeconds(kFireInterval);
    }
}

void ShootSc::Shoot() {
    if (!bulletPrefab || !spawnPoint) {
        // Said once: the gun keeps trying every half second.
        if (!faultReported)
            engine::Log::error("ShootSc on '" + sceneObject().name() + "' has no bulletPrefab or spawnPoint");
        faultReported = true;
        return;
    }
    runtime().instantiate(bulletPrefab.path, spawnPoint->position(), engine::quat(1, 0, 0, 0));
}
