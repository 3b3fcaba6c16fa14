/*
 * Fills the level map from a template, taking the number of levels from the GameManager, so one
 * must exist by the time this starts.
 */
#include "game/raceflow/LevelController.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/raceflow/GameManager.h"
#include "game/raceflow/LevelUnitIdentify.h"

void LevelController::describe(engine::Fields& f) {
    f.field("levelParent", levelParent).field("levelPrefab", levelPrefab);
}

void LevelController::onStart() {
    GameManager::ClearChild(levelParent.get());
    GameManager* game = GameManager::Instance();
    if (!game) {
        engine::Log::error("LevelController: no GameManager in the scene, so no number of levels");
        return;
    }
    if (!levelPrefab) return;
    // Levels count from 1: a maxLevel of 3 makes entries 1, 2 and 3, and 0 makes none.
    for (int level = 1; level <= game->maxLevel; ++level) {
        engine::SceneObject* entry = runtime().instantiate(levelPrefab.path, {}, {}, levelParent.get());
        LevelUnitIdentify* unit = entry ? entry->getComponent<LevelUnitIdentify>() : nullptr;
        // Every entry comes from the same template, so the first one without the component ends
        // the loop.
        if (!unit) {
            engine::Log::error("LevelController: " + levelPrefab.path + " has no LevelUnitIdentify");
            return;
        }
        unit->SetData(level);
    }
}
