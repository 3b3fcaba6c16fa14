#include "game/raceflow/LevelUnitIdentify.h"

#include <charconv>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/persistence/SaveSystem.h"
#include "game/profile/ResourceManager.h"

void LevelUnitIdentify::describe(engine::Fields& f) {
    f.field("txt_Number", txt_Number).field("btn", btn).field("id", id).field("status", status);
    f.field("statusImg", statusImg).field("statusSprites", statusSprites);
    f.method("OnClick_LoadLevel", &LevelUnitIdentify::OnClick_LoadLevel);
}

void LevelUnitIdentify::setLEVEL_STATUS(STATUS value) {
    status = value;
    size_t index = static_cast<size_t>(value);
    if (statusImg && index < statusSprites.size()) statusImg->setSprite(statusSprites[index]);
    if (value == STATUS::LOCK && txt_Number) txt_Number->sceneObject().setActive(false);
}

void LevelUnitIdentify::SetData(int level) {
    id = level;
    if (txt_Number) txt_Number->setText(std::to_string(level));
    ResourceManager* resources = ResourceManager::Instance();
    int current = resources ? resources->currentLevel : 1;
    const int last = SaveSystem::LoadPlayerData().unlockedLevel();
    STATUS s = level == current ? STATUS::CURRENT : level < last ? STATUS::PASS : STATUS::LOCK;
    setLEVEL_STATUS(s);
}

void LevelUnitIdentify::onStart() {
    if (btn) btn->onClick.addListener(this, &LevelUnitIdentify::OnClick_LoadLevel);
}

void LevelUnitIdentify::OnClick_LoadLevel() {
    if (status == STATUS::LOCK) return;
    if (ResourceManager* resources = ResourceManager::Instance()) resources->currentLevel = id;
    if (btn) btn->setInteractable(false);
    runtime().loadScene("Level_" + std::to_string(id));
}
