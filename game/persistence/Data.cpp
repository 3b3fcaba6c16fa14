/*
 * Builds the player's profile and works out the highest unlocked level, from the stored text first
 * and from the number of level entries when that text is unusable.
 */
#include "game/persistence/Data.h"

#include <algorithm>
#include <charconv>
#include <utility>

Data::Data()
    : username(defaultUsername),
      skinMaterial(defaultSkinMaterial),
      shirtMaterial(defaultClothMaterial),
      shortMaterial(defaultClothMaterial),
      lastLevel(defaultLastLevel) {
    // One entry without a best time, so the count agrees with the default last level of 1.
    levelsUnlocked.add(LevelItemData("0"));
}

Data::Data(StoredText username, StoredText skinMaterial, StoredText shirtMaterial, StoredText shortMaterial,
           StoredText lastLevel, StoredList<LevelItemData> levelsUnlocked)
    : username(std::move(username)),
      skinMaterial(std::move(skinMaterial)),
      shirtMaterial(std::move(shirtMaterial)),
      shortMaterial(std::move(shortMaterial)),
      lastLevel(std::move(lastLevel)),
      levelsUnlocked(std::move(levelsUnlocked)) {}

int Data::unlockedLevel() const {
    if (std::optional<int> level = levelNumber(lastLevel)) return *level;
    // With a null lastLevel, three entries give 3 and an empty list gives 1.
    return std::max(1, levelsUnlocked.size());
}

std::optional<int> Data::levelNumber(const StoredText& text) {
    if (!text || text->empty()) return std::nullopt;
    const char* begin = text->data();
    const char* end = begin + text->size();
    // from_chars alone would accept a leading minus, so "-3" is turned away here.
    if (!std::all_of(begin, end, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    int value = 0;
    // Digits too large for an int, such as "99999999999", set ec and yield nothing.
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}
