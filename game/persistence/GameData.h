#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/persistence/StoredText.h"

// Holder of the stored record classes of the settings and inventory files. The stored class names
// join the holder and the record with "+".
class GameData {
public:
    struct SettingData {
        static constexpr const char* typeName = "GameData+SettingData";
        bool isBgm = true;
        bool isSfx = true;
        std::int32_t skybox = 0;
        std::int32_t enviroment = 0;

        bool operator==(const SettingData&) const = default;
    };

    // A null skin or weapon (see StoredText) stands for the default one.
    struct PlayerData {
        static constexpr const char* typeName = "GameData+PlayerData";
        static constexpr const char* defaultSkin = "Jones";
        static constexpr const char* defaultWeapon = "Hand";
        std::int32_t money = 0;
        StoredText currentSkin = defaultSkin;
        StoredText currentWeapon = defaultWeapon;

        std::string skinName() const { return currentSkin.value_or(defaultSkin); }
        std::string weaponName() const { return currentWeapon.value_or(defaultWeapon); }

        bool operator==(const PlayerData&) const = default;
    };

    // Declared for completeness; no file holds these.
    struct LevelDetail {
        static constexpr const char* typeName = "GameData+LevelDetail";
        LevelDetail() = default;
        LevelDetail(std::int32_t level, std::int32_t star) : level(level), star(star) {}
        std::int32_t level = 0;
        std::int32_t star = 0;

        bool operator==(const LevelDetail&) const = default;
    };

    struct LevelData {
        static constexpr const char* typeName = "GameData+LevelData";
        std::int32_t currentLevel = 0;
        std::vector<LevelDetail> levelList;

        bool operator==(const LevelData&) const = default;
    };
};
