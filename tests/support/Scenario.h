#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Scene-level tests as data: a scene fixture, a timeline and the values to read make one case, and the
// result is the scenario runner's JSON (see engine::ScenarioRunner), so a test is a table of cases.
namespace testsupport {

struct ScenarioCase {
    std::string sceneFile;        // a file, or a content path of contentDir
    std::string contentDir;       // empty: the content folder the scene file stands in (see below)
    std::string timeline = "[]";  // JSON text of the steps
    long long frames = 1;
    std::vector<std::string> dumps;
    std::vector<std::string> traces;
    uint64_t seed = 12345;
};

// Runs one case in a fresh runtime. {"error": why} when the scene or the timeline cannot be used.
// Without a contentDir, the nearest folder above the scene file that holds a build.json is the
// content folder (fixtures keep their own), else the shipped content.
nlohmann::json runScenario(const ScenarioCase& scenario);
nlohmann::json runScenario(const std::string& sceneFile, const std::string& timelineJson, long long frames,
                           const std::vector<std::string>& specs);

// tests/fixtures/scenario/content, the scenario runner's own fixture content.
std::string scenarioContentDir();

}  // namespace testsupport
