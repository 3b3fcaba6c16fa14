#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Assets.h"

namespace engine {

class AnimationClip;
class AnimatorGraph;

// A set of clip replacements on top of a base graph: the graph's parameters, states and
// transitions stay; each state whose clip is named by an `original` plays the paired clip instead.
// Content file content/<path>.json:
//   { "graph": "animators/Racer",
//     "clips": [ {"original": "clips/Racer/Attack1", "override": "clips/Sword/Attack1"} ] }
// An original is named by the clip's asset path or by its name. Applied with Animator::applyOverride.
class AnimationOverride : public Asset {
public:
    struct Pair {
        std::string original;
        std::shared_ptr<AnimationClip> replacement;
    };
    using ClipLoader = std::function<std::shared_ptr<AnimationClip>(const std::string&, std::string&)>;
    using GraphLoader = std::function<std::shared_ptr<AnimatorGraph>(const std::string&, std::string&)>;

    static std::shared_ptr<AnimationOverride> fromJson(const nlohmann::json& doc, const GraphLoader& graphs,
                                                       const ClipLoader& clips, std::string& error);

    std::shared_ptr<AnimatorGraph> graph;  // null: applying the set changes nothing
    std::vector<Pair> clips;
};

// Reads the JSON of an asset made of animation references and the loaders that resolve its graph and
// clip paths through the request's asset store.
bool openAnimationAsset(const AssetRequest& r, nlohmann::json& doc, AnimationOverride::GraphLoader& graphs,
                        AnimationOverride::ClipLoader& clips, std::string& error);

// The asset loader of a type built by `T::fromJson(doc, graphs, clips, error)`.
template <class T>
std::shared_ptr<Asset> loadAnimationAsset(const AssetRequest& r, std::string& error) {
    nlohmann::json doc;
    AnimationOverride::GraphLoader graphs;
    AnimationOverride::ClipLoader clips;
    if (!openAnimationAsset(r, doc, graphs, clips, error)) return nullptr;
    std::string fault;
    auto asset = T::fromJson(doc, graphs, clips, fault);
    if (!asset) error = r.path + ": " + fault;
    return asset;
}

}  // namespace engine

namespace engine {
// Lets the asset cache load override sets; the folder's registration calls it once.
void registerAnimationOverrideLoader();
}  // namespace engine
