/*
 * Checks a content folder by building its listed scenes, then its templates, in a scratch Runtime
 * and collecting the messages. A scene that has no file or cannot be parsed adds a fault and is
 * skipped, so one run reports on the rest too.
 */
#include "engine/core/ContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneLoader.h"

namespace engine {
namespace fs = std::filesystem;

std::vector<std::string> contentFaults(const std::string& contentDir) {
    std::vector<std::string> faults;
    std::error_code ec;
    if (!fs::is_directory(contentDir, ec)) return {contentDir + ": not a folder"};

    // Remembered so that it can be made current again once the inner block has destroyed the
    // scratch runtime.
    Runtime* previous = Runtime::currentOrNull();
    {
        Runtime scratch(RuntimeOptions{contentDir, 1});
        std::string error;
        if (!scratch.reloadBuildList(error)) faults.push_back(error.empty() ? contentDir + "/build.json: missing" : error);
        SceneLoader loader(scratch);
        for (const auto& scene : scratch.buildList()) {
            std::string file = scratch.contentFile(scene.path);
            if (file.empty()) {
                faults.push_back(contentDir + "/build.json: scene '" + scene.path + "' has no file");
                continue;
            }
            nlohmann::json doc;
            if (!SceneLoader::readJsonFile(file, doc, error)) {
                faults.push_back(error);
                continue;
            }
            loader.buildScene(doc, file, faults, false);
        }
        std::vector<std::string> templates;
        if (fs::is_directory(contentDir + "/templates", ec))
            for (auto& e : fs::recursive_directory_iterator(contentDir + "/templates", ec))
                if (e.is_regular_file() && e.path().extension() == ".json") {
                    // The loader takes paths relative to the content folder without extension:
                    // templates/props/Crate.json becomes templates/props/Crate.
                    std::string rel = fs::relative(e.path(), contentDir).replace_extension().string();
                    templates.push_back(rel);
                }
        // Directory iteration has no specified order; sorting keeps the fault list the same from
        // run to run.
        std::sort(templates.begin(), templates.end());
        for (auto& t : templates) loader.buildTemplate(t, nullptr, faults, false);
    }
    if (previous) previous->makeCurrent();
    // A template used by many scenes reports its own fault once.
    std::vector<std::string> unique;
    // Keeps the first of equal messages and the order in which they were found.
    for (auto& f : faults)
        if (std::find(unique.begin(), unique.end(), f) == unique.end()) unique.push_back(f);
    return unique;
}

}  // namespace engine
