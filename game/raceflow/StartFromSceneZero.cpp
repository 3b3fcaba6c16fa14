/*
 * Runs the shared first-scene check on creation, then destroys the active objects that carry a
 * PlayerControl.
 */
#include "game/raceflow/StartFromSceneZero.h"

#include <vector>

#include "engine/core/Runtime.h"
#include "game/raceflow/GameManager.h"
#include "game/racer/PlayerControl.h"

void StartFromSceneZero::onCreate() {
    firstSceneGuard(runtime());
    std::vector<engine::SceneObject*> racers;
    runtime().forEachObject(
        [&](engine::SceneObject& o) {
            if (o.activeInHierarchy() && o.getComponent<PlayerControl>()) racers.push_back(&o);
        },
        false);
    // Destroyed after the walk, so the object list stays unchanged while it is visited.
    for (engine::SceneObject* r : racers) runtime().destroy(r);
}
