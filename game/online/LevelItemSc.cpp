/*
 * Holds a scene name and passes it on unchanged, so SetLevelName has to run before the press for
 * an entry other than the default.
 */
#include "game/online/LevelItemSc.h"

#include "engine/core/Fields.h"
#include "engine/net/NetworkService.h"

void LevelItemSc::describe(engine::Fields& f) {
    f.field("lvlName", lvlName);
    f.method("SetLevelName", &LevelItemSc::SetLevelName).method("loadThisLevel", &LevelItemSc::loadThisLevel);
}

void LevelItemSc::SetLevelName(std::string name) {
    lvlName = std::move(name);
}

void LevelItemSc::loadThisLevel() {
    engine::net::NetworkService::current().loadLevel(lvlName);
}
