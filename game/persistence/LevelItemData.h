#pragma once
#include <string>

// One unlocked level's entry in the player save file: its best race time as text, "0" for none.
class LevelItemData {
public:
    static constexpr const char* typeName = "LevelItemData";

    explicit LevelItemData(std::string bestTime);

    const std::string& GetBestTime() const { return bestTime; }
    // Stores the time with exactly two decimals in the current number format.
    void SetBestTime(float time);

    bool operator==(const LevelItemData&) const = default;

private:
    std::string bestTime;
};
