#pragma once
#include <string>

// The best distance of the endless runs, kept in a file of its own beside the save files
// ("EndlessBest.json" in the save folder: {"best": 812}), so the player save file keeps its bytes.
// A missing file means no run yet; a file that cannot be read counts as none, is logged, and is moved
// aside (FILE.damaged-DATE-TIME) when the next run is written.
namespace EndlessRecord {

std::string file();
// The best distance in whole units, 0 when none.
int best();
// Keeps `distance` when it betters the best; the best after it. False in `written` when the file could
// not be written.
int record(int distance, bool* written = nullptr);

}  // namespace EndlessRecord
