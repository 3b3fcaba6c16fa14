#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Assets.h"
#include "game/catalogue/AnimationOverrideClips.h"

namespace engine {
class Animator;
}

// The animation set a racer gets while it holds one weapon: the racer graph with the weapon's own
// attack clips. Content file content/<path>.json (loaded by the asset path, e.g.
// "animators/overrides/Bat"):
//   { "m_EquipmentClips": {
//       "m_Controller": "animators/Racer",
//       "m_Clips": [ {"Original": "clips/Racer/AttackPunch", "Override": "clips/weapons/Bat/SwingHigh"} ] } }
// A missing or null m_Controller gives a set that changes nothing when applied.
class EquipmentAnimationInfo : public engine::Asset {
public:
    AnimationOverrideClips m_EquipmentClips;

    // Gives `animator` the set's graph with only the listed clips replaced: the animator keeps its state
    // when it already runs that graph, else it starts the graph afresh. Any earlier replacement list is
    // dropped, not merged. Nothing happens without an animator or a base graph.
    void AssignEquipmentAnimation(engine::Animator* animator) const;

    using ClipLoader =
        std::function<std::shared_ptr<engine::AnimationClip>(const std::string&, std::string&)>;
    using GraphLoader =
        std::function<std::shared_ptr<engine::AnimatorGraph>(const std::string&, std::string&)>;
    // Null with `error` (the JSON path of the fault) on a malformed document or a missing clip or graph.
    static std::shared_ptr<EquipmentAnimationInfo> fromJson(const nlohmann::json& doc,
                                                            const GraphLoader& graphs,
                                                            const ClipLoader& clips, std::string& error);

private:
    static void AssignAnimations(engine::Animator* animator, const AnimationOverrideClips& clips);
};

// Lets the asset cache load equipment animation sets; the folder's registration calls it once.
void registerEquipmentAnimationInfoLoader();
