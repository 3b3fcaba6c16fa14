/*
 * Writes a best time as two-decimal text: 83.456 becomes "83.46".
 */
#include "game/persistence/LevelItemData.h"

#include <cstdio>
#include <utility>

void LevelItemData::SetBestTime(float time) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", double(time));
    bestTime = text;
}
