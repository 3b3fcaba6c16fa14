#pragma once
#include <nlohmann/json.hpp>

namespace engine {
class Runtime;
}

// What `--headless --level N` reports about the race. The race flow does not exist yet, so these are
// the hooks it will fill: the run goes to the frame cap and the standings are null.
class RaceReport {
public:
    // Checked after every frame; true ends the run (the level is over).
    static bool finished(engine::Runtime& runtime);
    // The standings and times, e.g. [{"place": 1, "name": "Player", "time": 41.2}, ...]; null while unknown.
    static nlohmann::json standings(engine::Runtime& runtime);
};
