#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/ScenarioTimeline.h"

namespace engine {

class Runtime;

// What a scenario starts from and how long it runs.
struct ScenarioOptions {
    // The first scene: a scene file (or content path), else a build-list scene by name, else build index 0.
    std::string sceneFile;
    std::string sceneName;
    std::string contentDir;  // empty: the shipped content folder
    uint64_t seed = 12345;
    float frameTime = 1.0f / 60.0f;
    long long frames = 120;
    std::optional<double> seconds;  // game seconds; replaces `frames` when set
    ScenarioTimeline timeline;
    std::vector<std::string> dumps;   // read once, after the last frame
    std::vector<std::string> traces;  // read after every frame
    // Checked after every frame: the run ends early when it answers true (e.g. a race has finished).
    std::function<bool(Runtime&)> stopWhen;
    // Called once after the last frame, with the runtime still alive, to add to the report.
    std::function<void(Runtime&, nlohmann::json& report)> report;
};

// Runs a runtime headless and reports what happened as one JSON object:
//   {"frames": frames run, "gameTime": scaled game seconds, "scene": active scene name,
//    "log": [{"level": "info"|"warning"|"error", "text": ...}, ...]   every log line since the runner began,
//    "values": {SPEC: value, ...}, "trace": {SPEC: [value after frame 1, after frame 2, ...]}}  (trace only
//    when asked). A SPEC that cannot be read gives {"error": "why"} in its place (see ScenarioValue).
// Timeline steps apply before their frames through the host's before-frame hook.
class ScenarioRunner {
public:
    // Log lines count from this construction on.
    explicit ScenarioRunner(Runtime& runtime);

    // Runs `options.frames` frames (or `options.seconds`) of the runtime as it stands; the scene source
    // fields of `options` are ignored here.
    nlohmann::json run(ScenarioOptions options);

    // Makes a fresh runtime from `options`, loads the first scene at once (its creation calls run before
    // frame 1) and runs it. False, with `error`, when the first scene cannot be found or read; a scene
    // that loads with faults runs, and the faults are error lines of the log.
    static bool runFresh(ScenarioOptions options, nlohmann::json& out, std::string& error);

    static nlohmann::json readValue(Runtime& runtime, const std::string& spec);

private:
    Runtime& runtime_;
    size_t logStart_;
};

}  // namespace engine
