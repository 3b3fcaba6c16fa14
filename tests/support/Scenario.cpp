/*
 * Turns a test's description of a run into engine options and returns the outcome as JSON. The
 * timeline is parsed before the runner starts, so a malformed one ends the case without a run,
 * with "timeline: " ahead of the reason.
 */
#include "support/Scenario.h"

#include <filesystem>

#include "engine/platform/ScenarioRunner.h"
#include "support/FixturePath.h"

namespace testsupport {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {
std::string contentFolderOf(const std::string& sceneFile) {
    std::error_code ec;
    // For /t/content/scenes/A.json this tries /t/content/scenes, then /t/content, and stops at the
    // first that holds build.json.
    for (fs::path at = fs::absolute(sceneFile, ec).parent_path(); !at.empty(); at = at.parent_path()) {
        if (fs::is_regular_file(at / "build.json", ec)) return at.string();
        // The root is its own parent, so without this break the climb would never end.
        if (at == at.root_path()) break;
    }
    return {};
}
}  // namespace

json runScenario(const ScenarioCase& scenario) {
    engine::ScenarioOptions options;
    options.sceneFile = scenario.sceneFile;
    options.contentDir = scenario.contentDir.empty() ? contentFolderOf(scenario.sceneFile) : scenario.contentDir;
    options.seed = scenario.seed;
    options.frames = scenario.frames;
    options.dumps = scenario.dumps;
    options.traces = scenario.traces;
    std::string error;
    if (!engine::ScenarioTimeline::parseText(scenario.timeline, options.timeline, error))
        return json{{"error", "timeline: " + error}};
    json out;
    if (!engine::ScenarioRunner::runFresh(std::move(options), out, error)) return json{{"error", error}};
    return out;
}

json runScenario(const std::string& sceneFile, const std::string& timelineJson, long long frames,
                 const std::vector<std::string>& specs) {
    // Traces stay empty, and the default seed and content folder search apply.
    ScenarioCase scenario;
    scenario.sceneFile = sceneFile;
    scenario.timeline = timelineJson;
    scenario.frames = frames;
    scenario.dumps = specs;
    return runScenario(scenario);
}

std::string scenarioContentDir() {
    return fixturePath("scenario/content");
}

}  // namespace testsupport
