/*
 * Fills the two in-memory records at start and writes the inventory record back on request. The
 * save files must be started up before the two reads. SavePlayerData writes whatever the shared
 * record holds at that moment, so a caller changes the record first and saves afterwards.
 */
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
    // The first thing of the run that touches the save files.
    SaveSystem::StartUp();
    settingData = SaveSystem::LoadRecord<GameData::SettingData>(Constant::SETTING_DATA_FILE)
                      .value_or(GameData::SettingData{});
    playerData = SaveSystem::LoadRecord<GameData::PlayerData>(Constant::PLAYER_DATA_FILE)
                     .value_or(GameData::PlayerData{});
}

void ResourceManager::SavePlayerData() {
    SaveSystem::SaveData(playerData, Constant::PLAYER_DATA_FILE);
}
