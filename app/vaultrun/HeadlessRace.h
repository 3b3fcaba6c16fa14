#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// One race of a level without a window, as a player would start it: the boot scene, the home scene,
// the level loaded from there, a touch on the start area; then frames at 1/60 s until the level ends
// (OnGameEnd) and `linger` more game seconds have passed, or `maxSeconds` of game time after the touch.
// The pilot steers the local racer: nobody, the bots' rules (writing its steering value as a bot's
// finger would), or the expert planner through the pointer (ExpertPilot).
struct HeadlessRaceOptions {
    enum class Pilot { None, Bot, Expert };
    int level = 1;
    bool endless = false;  // the endless course of `seed` instead of the level
    uint64_t seed = 12345;
    Pilot pilot = Pilot::None;
    double maxSeconds = 300;
    double linger = 0;
    std::string contentDir;           // empty: the shipped content folder
    std::vector<std::string> dumps;   // scenario values read once, after the last frame
    std::vector<std::string> traces;  // scenario values read after every frame from the touch on
};

// An endless run goes the same way into the course that EndlessLauncher builds from the seed and runs
// until EndlessRun calls it over; its report has "mode": "endless" in place of "level", "result":
// "over" | "timeout", and "distance" and "best" after "finalTime".
class HeadlessRace {
public:
    // The report, its keys in this order: {"level", "seed", "pilot", "result": "victory" | "defeat" |
    // "timeout", "gameTime", "finalTime", "frames", "racers" (see RaceReport::racers, each with RaceSight's
    // figures), ..., "onScreen" (RaceSight::onScreen), "values" and "trace" (as a scenario run reports
    // them, when asked), "states" (see RaceStates)}; or false with the reason when
    // the race could not be run (no such level, a boot flow that never reaches the home scene, no start
    // area).
    static bool run(const HeadlessRaceOptions& options, nlohmann::ordered_json& report, std::string& error);
};
