/*
 * Drives a Runtime through a HeadlessHost for a number of frames or game seconds and gathers the
 * outcome into one JSON report. Before a frame the timeline's steps are applied and pad events
 * drained; after it the traces are sampled and the stop condition is asked. Log lines are picked
 * out of the shared log by a start index, so what is reported depends on when that index was
 * taken. A fresh run builds its own runtime, finds and loads a scene, then goes through the same
 * run code.
 */
#include "engine/platform/ScenarioRunner.h"

#include <algorithm>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/Gamepads.h"

namespace engine {
using nlohmann::json;

// The log's length serves as an index, which holds as long as entries are only appended.
ScenarioRunner::ScenarioRunner(Runtime& runtime) : runtime_(runtime), logStart_(Log::entries().size()) {}

json ScenarioRunner::readValue(Runtime& runtime, const std::string& spec) {
    std::string error;
    auto value = ScenarioValue::parse(spec, error);
    json v = value ? value->read(runtime, error) : json(nullptr);
    // Null can be a real value, so failure is told by the error text and not by the result.
    if (!error.empty()) return json{{"error", error}};
    return v;
}

json ScenarioRunner::run(ScenarioOptions options) {
    runtime_.makeCurrent();
    HeadlessHost host(runtime_, options.frameTime);
    ScenarioTimeline& timeline = options.timeline;
    host.setBeforeFrame([&](long long frame) {
        timeline.applyFrame(runtime_, frame);
        // No event loop here: the pads' events (a virtual pad's too) are drained once a frame.
        Gamepads::instance().poll(runtime_.input());
    });

    json trace = json::object();
    for (auto& spec : options.traces) trace[spec] = json::array();
    long long ran = 0;
    // Samples before asking stopWhen, so the frame that ends the run is in the trace too.
    auto afterFrame = [&] {
        ++ran;
        for (auto& spec : options.traces) trace[spec].push_back(readValue(runtime_, spec));
        return options.stopWhen && options.stopWhen(runtime_);
    };

    if (options.seconds) {
        const double end = runtime_.timeState().time + *options.seconds - 1e-9;
        // Same cap as HeadlessHost::runSeconds, so a time scale of 0 still ends.
        double frames = std::min(*options.seconds / options.frameTime * 1000 + 10, 1e15);
        // For 2 seconds at 1/60 the cap is about 120010 frames. The 1e15 limit keeps the number
        // within long long for this cast when the frame time is tiny.
        long long cap = static_cast<long long>(frames);
        // Zero seconds puts end just below the present time, so no frame runs.
        if (runtime_.timeState().time < end)
            host.runUntil([&] { return afterFrame() || runtime_.timeState().time >= end; }, cap);
    } else if (options.frames > 0) {
        host.runUntil(afterFrame, options.frames);
    }
    // Must come before the log is copied, so that its warnings are in the report.
    timeline.reportUnrun(runtime_.timeState().frameCount);

    json out = json::object();
    out["frames"] = ran;
    // tidyFloats shortens only doubles that are exactly a float, hence the rounding first.
    out["gameTime"] = tidyFloats(static_cast<double>(static_cast<float>(runtime_.timeState().time)));
    out["scene"] = runtime_.activeScene().name;
    json log = json::array();
    const auto& entries = Log::entries();
    for (size_t i = logStart_; i < entries.size(); ++i)
        log.push_back({{"level", logLevelName(entries[i].level)}, {"text", entries[i].text}});
    out["log"] = std::move(log);
    json values = json::object();
    for (auto& spec : options.dumps) values[spec] = readValue(runtime_, spec);
    out["values"] = std::move(values);
    if (!options.traces.empty()) out["trace"] = std::move(trace);
    if (options.report) options.report(runtime_, out);
    // A virtual pad the timeline plugged in goes with its run, so the next run starts without one.
    if (Gamepads::instance().detachVirtual()) Gamepads::instance().poll(runtime_.input());
    return out;
}

bool ScenarioRunner::runFresh(ScenarioOptions options, json& out, std::string& error) {
    // Taken before the runtime exists, so lines logged by its construction and the scene load are
    // reported as well.
    size_t logStart = Log::entries().size();
    Runtime runtime(RuntimeOptions{options.contentDir, options.seed});
    ScenarioRunner runner(runtime);
    runner.logStart_ = logStart;

    std::string path = options.sceneFile;
    if (path.empty()) {
        // Also guards the front() call below.
        if (runtime.buildList().empty()) {
            error = "no build list in " + runtime.contentDir();
            return false;
        }
        std::optional<SceneInfo> scene = options.sceneName.empty()
                                             ? std::optional<SceneInfo>(runtime.buildList().front())
                                             : runtime.sceneByName(options.sceneName);
        if (!scene) {
            error = "scene '" + options.sceneName + "' is not in the build list of " + runtime.contentDir();
            return false;
        }
        path = scene->path;
    }
    std::string file = runtime.contentFile(path);
    json doc;
    if (file.empty()) {
        error = "no scene file '" + path + "'";
        return false;
    }
    // The parsed doc is not used further; this read only separates an unreadable file, which
    // fails, from a scene with faults, which runs.
    if (!SceneLoader::readJsonFile(file, doc, error)) return false;
    // Faults of a readable scene are already in the log; the run shows what the scene does with them.
    std::string faults;
    runtime.loadSceneNow(path, faults);
    out = runner.run(std::move(options));
    return true;
}

}  // namespace engine
