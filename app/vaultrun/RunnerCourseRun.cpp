/*
 * Loads one scene, runs frames until its recorder says the end was reached or the game time is up,
 * and reports the recorder's states. Running out of time still counts as success, with
 * "reachedEnd" false.
 */
#include "RunnerCourseRun.h"

#include <cmath>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/racer/RunnerTestRecorder.h"

bool RunnerCourseRun::run(const RunnerCourseOptions& options, nlohmann::ordered_json& report,
                          std::string& error) {
    engine::Runtime runtime(engine::RuntimeOptions{options.contentDir, options.seed});
    runtime.makeCurrent();
    engine::HeadlessHost host(runtime);
    const auto listed = runtime.sceneByName(options.scene);
    // A build-list name is turned into its path; anything else is tried as a path as it stands.
    if (!runtime.loadSceneNow(listed ? listed->path : options.scene, error)) return false;
    const RunnerTestRecorder* recorder = runtime.findObjectOfType<RunnerTestRecorder>();
    if (!recorder) {
        error = "scene '" + options.scene +
                "' has no runner test recorder; --json reports a runner course, or a race with --level";
        return false;
    }
    // A second bound on the loop besides game time: 60 seconds allow 3601 frames, one more than 60
    // seconds at 1/60 s.
    const long long frameCap = static_cast<long long>(options.seconds * 60) + 1;
    host.runUntil([&] { return recorder->reachedEnd() || engine::Time::timeAsDouble() >= options.seconds; },
                  frameCap);
    report = nlohmann::ordered_json::object();
    report["scene"] = runtime.activeScene().name;
    report["reachedEnd"] = recorder->reachedEnd();
    report["gameTime"] = std::round(engine::Time::timeAsDouble() * 1000.0) / 1000.0;
    report["states"] = recorder->states();
    return true;
}
