#pragma once
#include <memory>
#include <string>

#include "game/framework/Singleton.h"
#include "game/persistence/GameData.h"
#include "game/persistence/SaveSystem.h"

class SkinInfo;
class WeaponInfo;

// The run-long holder of the settings and inventory records and the level being played. The home
// scene creates it with isDestroyOnLoad off, so one instance serves every later scene. Before its
// first tick it starts the save files up (SaveSystem::StartUp) and reads both files (a missing one, or
// one that cannot be read and has no good backup, gives the default record); afterwards every scene
// reads and changes the same two records in memory.
class ResourceManager : public Utility::Singleton<ResourceManager> {
public:
    GameData::SettingData& SettingData() { return settingData; }
    GameData::PlayerData& PlayerData() { return playerData; }

    // The skin and weapon catalogues (asset data).
    std::shared_ptr<SkinInfo> skinInfo;
    std::shared_ptr<WeaponInfo> weaponInfo;
    // Number of the level to play; set before a level is loaded.
    int currentLevel = 1;

    template <class T>
    void SaveData(const T& data, const std::string& fileName) {
        SaveSystem::SaveData(data, fileName);
    }
    // Writes the inventory record to the inventory file.
    void SavePlayerData();

    void describe(engine::Fields& f) override;
    void onStart() override;

private:
    GameData::SettingData settingData;
    GameData::PlayerData playerData;
};
