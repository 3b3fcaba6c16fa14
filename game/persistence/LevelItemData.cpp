#include "game/persistence/LevelItemData.h"

#include <cstdio>
#include <utility>

LevelItemData::LevelItemData(StoredText bestTime) : bestTime(std::move(bestTime)) {}

void LevelItemData::SetBestTime(float time) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", double(time));
    bestTime = text;
}
