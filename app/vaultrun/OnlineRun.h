#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "HeadlessRace.h"

// One online race without a window, in real time: the multiplayer menu connects to the room server,
// joins (or creates) the room, the level's READY is pressed, and frames run at 1/60 s in step with the
// real clock until the finish card shows or `maxSeconds` of real time have passed after READY. The
// pilot steers the local racer as in a race of a level.
struct OnlineRunOptions {
    std::string server;  // HOST:PORT
    std::string room;    // empty: any open room, else a new one
    HeadlessRaceOptions::Pilot pilot = HeadlessRaceOptions::Pilot::None;
    double maxSeconds = 300;
    uint64_t seed = 12345;
    std::string contentDir;
};

class OnlineRun {
public:
    // The report (see `vaultrun --help`), or false with the reason when the race could not begin.
    static bool run(const OnlineRunOptions& options, nlohmann::ordered_json& report, std::string& error);
};
