#include "RaceReport.h"

// HOOK: answer from the race flow once game/raceflow keeps the race state (finish order and times).
bool RaceReport::finished(engine::Runtime&) { return false; }

nlohmann::json RaceReport::standings(engine::Runtime&) { return nullptr; }
