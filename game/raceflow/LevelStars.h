#pragma once
#include <map>
#include <string>

// Stars and best times won per level, kept in a file of their own beside the save files
// ("LevelStars.json" in the save folder: {"1": {"stars": 3, "bestTime": 15.5}, ...}), so the player
// save file keeps its bytes. Each level keeps its best of each. A missing file means nothing won yet;
// a file that cannot be read counts as nothing, is logged, and is kept as "LevelStars.json.damaged"
// when the next result is written.
namespace LevelStars {

struct Record {
    int stars = 0;
    double bestTime = 0;  // 0: none yet
};

// One star for a victory, one more for the first place across the line, one more for a time within
// par; none for a defeat.
int forRace(bool victory, int finalPlace, double time, double parTime);

// The par time of a course of `distance` units from the start to the finish platform.
double parTime(double distance);

std::string file();
std::map<int, Record> load();
Record best(int level);
// Keeps the stars and the time of a won race for `level` where they better what is kept; false when
// the file could not be written.
bool record(int level, int stars, double time);

}  // namespace LevelStars
