#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

// A runner course without a window: the scene's runner test recorder releases its racer, and frames at
// 1/60 s run until the racer reaches the end or `seconds` of game time have passed.
struct RunnerCourseOptions {
    std::string scene;       // build-list name or content path
    std::string contentDir;  // empty: the shipped content folder
    uint64_t seed = 12345;
    double seconds = 60;
};

class RunnerCourseRun {
public:
    // {"scene", "reachedEnd", "gameTime", "states"}, or false with the reason (no such scene, no
    // recorder in it).
    static bool run(const RunnerCourseOptions& options, nlohmann::ordered_json& report, std::string& error);
};
