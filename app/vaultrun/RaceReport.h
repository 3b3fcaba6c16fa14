#pragma once
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>

namespace engine {
class Runtime;
class SceneObject;
}  // namespace engine

// What the headless runs report about the race in the running level.
class RaceReport {
public:
    // Follows the level's GameManager (call after every frame): from then on its OnGameEnd is recorded.
    static void observe(engine::Runtime& runtime);
    // Checked after every frame; true once the running level has sent OnGameEnd.
    static bool finished(engine::Runtime& runtime);
    // Whether that end was a victory, and when it came (game seconds); meaningful once finished.
    static bool victory();
    static double endTime();
    // The racers, arrivals first in arrival order, then the others from the furthest along the course:
    // [{"name", "tag": "Player" | "Bot", "finalPlace" (0 until it finishes), "finished", "z"}, ...];
    // `more` may add keys to each entry.
    using RacerKeys = std::function<void(const engine::SceneObject&, nlohmann::ordered_json&)>;
    static nlohmann::ordered_json racers(engine::Runtime& runtime, const RacerKeys& more = {});
    // The enemies standing along the course (not the finish row or the boss), and how many of them are
    // down: {"total", "down"}.
    static nlohmann::ordered_json courseEnemies(engine::Runtime& runtime);
    // The local racer's race time (frozen by the finish screen when the level ends); 0 without one.
    static double finalTime(engine::Runtime& runtime);
    // Whether every save of the run went through (or none was needed).
    static bool saved();
    // What the player was told about the save files in this run, one sentence after another (files that
    // could not be read and what became of them, then saves that failed); null when nothing.
    static nlohmann::ordered_json saveNotice();
};
