#pragma once
#include <string>
#include <string_view>
#include <utility>

#include "game/persistence/StoredText.h"

// One unlocked level's entry in the player save file: its best race time as text, "0" for none.
class LevelItemData {
public:
    static constexpr const char* typeName = "LevelItemData";
    static constexpr const char* noBestTime = "0";

    explicit LevelItemData(StoredText bestTime) : bestTime(std::move(bestTime)) {}
    // Straight from a text read out of a file, with no string in between.
    LevelItemData(std::in_place_t, std::string_view bestTime) : bestTime(std::in_place, bestTime) {}

    // The best time's text; "0" (none yet) for a null one.
    std::string GetBestTime() const { return bestTime.value_or(noBestTime); }
    // The text as stored, null included.
    const StoredText& storedBestTime() const { return bestTime; }
    // Stores the time with exactly two decimals in the current number format.
    void SetBestTime(float time);

    bool operator==(const LevelItemData&) const = default;

private:
    StoredText bestTime;
};
