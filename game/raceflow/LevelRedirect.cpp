/*
 * Passes straight on to the real level scene, setting currentLevel before it asks for the load;
 * level 4 leads to "Level_4".
 */
#include "game/raceflow/LevelRedirect.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "game/profile/ResourceManager.h"

void LevelRedirect::describe(engine::Fields& f) {
    f.field("level", level);
}

void LevelRedirect::onStart() {
    if (ResourceManager* resources = ResourceManager::Instance()) resources->currentLevel = level;
    runtime().loadScene("Level_" + std::to_string(level));
}
