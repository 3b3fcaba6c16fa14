#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

// Which movement states each racer's animator entered during a race, first entries in order: the same
// names the runner course reports ("PlayerRunningState", "PlayerSlidingDownState", ...).
class RaceStates {
public:
    // Call after every frame.
    void note(engine::Runtime& runtime);
    // {"Player": [...], "Bot 1": [...], ...}, the local racer first, then the bots by name.
    nlohmann::ordered_json report() const;

private:
    struct Seen {
        std::string tag;
        std::string lastState;
        std::vector<std::string> states;
    };
    std::map<std::string, Seen> racers_;
};
