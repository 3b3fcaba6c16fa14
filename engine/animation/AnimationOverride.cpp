/*
 * Parses override sets and supplies the loaders that resolve the graph and clip paths inside them.
 * The parser receives those loaders as functions, so it depends on no asset store and can be given
 * others. During an asset load, openAnimationAsset reads the JSON and builds both loaders before
 * the type's fromJson runs.
 */
#include "engine/animation/AnimationOverride.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorGraph.h"
#include "engine/core/SceneLoader.h"

namespace engine {

std::shared_ptr<AnimationOverride> AnimationOverride::fromJson(const nlohmann::json& doc,
                                                               const GraphLoader& graphs,
                                                               const ClipLoader& clips, std::string& error) {
    if (!doc.is_object()) {
        error = "/: an override file holds a JSON object";
        return nullptr;
    }
    for (auto& [key, v] : doc.items())
        if (key != "graph" && key != "clips") {
            error = "/" + key + ": unknown key";
            return nullptr;
        }
    auto set = std::make_shared<AnimationOverride>();
    if (auto it = doc.find("graph"); it != doc.end() && !it->is_null()) {
        std::string e;
        // The graph is assigned inside the test. `e` stays empty when the value is not a string or
        // the loader gave no message, and the general text is used then.
        if (!it->is_string() || !(set->graph = graphs(it->get<std::string>(), e))) {
            error = "/graph: " + (e.empty() ? std::string("expected a graph path") : e);
            return nullptr;
        }
    }
    if (auto it = doc.find("clips"); it != doc.end()) {
        if (!it->is_array()) {
            error = "/clips: expected a list";
            return nullptr;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& p = (*it)[i];
            std::string at = "/clips/" + std::to_string(i);
            if (!p.is_object() || !p.contains("original") || !p["original"].is_string() ||
                !p.contains("override") || !p["override"].is_string()) {
                error = at + ": a pair is {\"original\": clip, \"override\": clip}";
                return nullptr;
            }
            Pair pair;
            // Kept as plain text and not loaded. Animator::effectiveClip compares it with a clip's
            // asset path and name, so an original that matches nothing simply has no effect.
            pair.original = p["original"].get<std::string>();
            std::string e;
            pair.replacement = clips(p["override"].get<std::string>(), e);
            if (!pair.replacement) {
                error = at + "/override: " + e;
                return nullptr;
            }
            set->clips.push_back(std::move(pair));
        }
    }
    return set;
}

bool openAnimationAsset(const AssetRequest& r, nlohmann::json& doc, AnimationOverride::GraphLoader& graphs,
                        AnimationOverride::ClipLoader& clips, std::string& error) {
    if (!SceneLoader::readJsonFile(r.file(".json"), doc, error)) return false;
    // The lambdas copy this pointer instead of capturing the request, so they do not depend on the
    // request's lifetime. Without a store each load gives null, which the parser reports as an
    // error.
    Assets* assets = r.assets;
    graphs = [assets](const std::string& p, std::string& e) {
        return assets ? assets->load<AnimatorGraph>(p, e) : nullptr;
    };
    clips = [assets](const std::string& p, std::string& e) {
        return assets ? assets->load<AnimationClip>(p, e) : nullptr;
    };
    return true;
}

}  // namespace engine

void engine::registerAnimationOverrideLoader() {
    ::engine::Assets::registerLoader(typeid(engine::AnimationOverride),
                                     engine::loadAnimationAsset<engine::AnimationOverride>);
}
