#pragma once
#include <variant>

#include "game/persistence/Data.h"
#include "game/persistence/GameData.h"

// The root object of one of the game's binary files; the caller checks which record it holds.
using SavedRecord = std::variant<Data, GameData::SettingData, GameData::PlayerData>;

inline const char* savedTypeName(const SavedRecord& record) {
    return std::visit([](const auto& r) { return std::decay_t<decltype(r)>::typeName; }, record);
}
