#include "game/profile/ResourceManager.h"

#include "engine/core/Fields.h"
#include "game/catalogue/SkinInfo.h"
#include "game/catalogue/WeaponInfo.h"
#include "game/persistence/Constant.h"

void ResourceManager::describe(engine::Fields& f) {
    Singleton<ResourceManager>::describe(f);
    f.field("skinInfo", skinInfo).field("weaponInfo", weaponInfo).field("currentLevel", currentLevel);
    f.method("SavePlayerData", &ResourceManager::SavePlayerData);
}

void ResourceManager::onStart() {
    std::optional<SavedRecord> settings = SaveSystem::LoadData(Constant::SETTING_DATA_FILE);
    const auto* s = settings ? std::get_if<GameData::SettingData>(&*settings) : nullptr;
    settingData = s ? *s : GameData::SettingData{};

    std::optional<SavedRecord> inventory = SaveSystem::LoadData(Constant::PLAYER_DATA_FILE);
    const auto* p = inventory ? std::get_if<GameData::PlayerData>(&*inventory) : nullptr;
    playerData = p ? *p : GameData::PlayerData{};
}

void ResourceManager::SavePlayerData() {
    SaveSystem::SaveData(playerData, Constant::PLAYER_DATA_FILE);
}
