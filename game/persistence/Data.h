#pragma once
#include <string>

#include "game/persistence/LevelItemData.h"
#include "game/persistence/StoredList.h"

// The player's profile as the player save file holds it. Members are in file order.
class Data {
public:
    static constexpr const char* typeName = "Data";

    // The profile of a fresh install: default name and outfit, level 1 unlocked without a best time.
    Data();
    Data(std::string username, std::string skinMaterial, std::string shirtMaterial, std::string shortMaterial,
         std::string lastLevel, StoredList<LevelItemData> levelsUnlocked);

    std::string username;
    std::string skinMaterial;
    std::string shirtMaterial;
    std::string shortMaterial;
    std::string lastLevel;
    StoredList<LevelItemData> levelsUnlocked;

    bool operator==(const Data&) const = default;
};
