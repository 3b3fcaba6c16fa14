/*
 * Turns a seed into a playable scene: the seed gives a course description, the builder turns that
 * into scene JSON, and the formatted text is written to the data folder and loaded from there. A
 * build or write failure stops the chain before the load and passes its reason back through the
 * error string.
 */
#include "game/course/EndlessLauncher.h"

#include <ctime>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DataPath.h"
#include "game/course/builder/CourseBuilder.h"
#include "game/course/builder/EndlessCourse.h"
#include "game/persistence/SaveFile.h"

void EndlessLauncher::describe(engine::Fields& f) {
    f.field("seed", seed);
    f.method("StartEndless", &EndlessLauncher::StartEndless);
}

// The C calendar counts years from 1900 and months from 0, so 5 March 2025 arrives as 125, 2, 5
// and is passed on as 2025, 3, 5.
std::uint32_t EndlessLauncher::todaysSeed() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return course::EndlessCourse::dailySeed(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void EndlessLauncher::StartEndless() {
    std::string error;
    if (!launch(runtime(), seed ? seed : todaysSeed(), error))
        engine::Log::error("EndlessLauncher: " + error);
}

bool EndlessLauncher::launch(engine::Runtime& runtime, std::uint32_t seed, std::string& error) {
    course::ojson scene;
    if (!course::CourseBuilder::build(course::EndlessCourse::description(seed), scene, error)) {
        // The right side is put together before the assignment, so the builder's own reason
        // survives at the end.
        error = "the endless course of seed " + std::to_string(seed) + " cannot be built: " + error;
        return false;
    }
    // The scene takes its name from the file's.
    const std::string file = engine::DataPath::persistentDataPath() + "/Endless.json";
    const std::string text = course::CourseBuilder::format(scene);
    if (!SaveFile::write(file, std::vector<std::uint8_t>(text.begin(), text.end()), error)) return false;
    return runtime.loadSceneFile(file);
}
