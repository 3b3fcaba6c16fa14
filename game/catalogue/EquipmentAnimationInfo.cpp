/*
 * Builds a weapon's animation set from JSON and applies it to an animator. fromJson() checks the
 * document strictly, resolves graph and clip paths through the two loader functions it is handed,
 * and stores the result as one graph plus a list of clip pairs. AssignEquipmentAnimation() later
 * turns that list into an engine override, identifying each replaced clip by a string key rather
 * than by pointer.
 */
#include "game/catalogue/EquipmentAnimationInfo.h"

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationOverride.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorGraph.h"

void EquipmentAnimationInfo::AssignEquipmentAnimation(engine::Animator* animator) const {
    AssignAnimations(animator, m_EquipmentClips);
}

void EquipmentAnimationInfo::AssignAnimations(engine::Animator* animator,
                                              const AnimationOverrideClips& clips) {
    if (!animator || !clips.Controller()) return;
    // A fresh set on top of the base graph, so a weapon's clips never stack on another weapon's.
    engine::AnimationOverride set;
    set.graph = clips.Controller();
    for (const AnimationOverrideClips::AnimationClipPair& pair : *clips.Clips()) {
        // Without an original there is no key to replace, so the pair is skipped; a null Override
        // is still passed on.
        if (!pair.Original) continue;
        // The asset path identifies the clip when it has one; a clip without a path is known by
        // its name.
        const std::string& key =
            pair.Original->assetPath().empty() ? pair.Original->name() : pair.Original->assetPath();
        set.clips.push_back({key, pair.Override});
    }
    animator->applyOverride(set);
}

std::shared_ptr<EquipmentAnimationInfo> EquipmentAnimationInfo::fromJson(const nlohmann::json& doc,
                                                                         const GraphLoader& graphs,
                                                                         const ClipLoader& clips,
                                                                         std::string& error) {
    // Returning nullptr lets each check set the error and leave in one statement, as it converts
    // to the null shared_ptr that callers test for.
    auto fail = [&error](const std::string& at, const std::string& why) {
        error = at + ": " + why;
        return nullptr;
    };
    if (!doc.is_object()) return fail("/", "an equipment animation file holds a JSON object");
    for (auto& [key, v] : doc.items())
        if (key != "m_EquipmentClips") return fail("/" + key, "unknown key");
    auto info = std::make_shared<EquipmentAnimationInfo>();
    auto set = doc.find("m_EquipmentClips");
    // An absent or null set is valid: the result has no graph and an empty pair list, so applying
    // it does nothing.
    if (set == doc.end() || set->is_null()) return info;
    if (!set->is_object()) return fail("/m_EquipmentClips", "expected an object");
    for (auto& [key, v] : set->items())
        if (key != "m_Controller" && key != "m_Clips") return fail("/m_EquipmentClips/" + key, "unknown key");

    std::shared_ptr<engine::AnimatorGraph> controller;
    if (auto c = set->find("m_Controller"); c != set->end() && !c->is_null()) {
        std::string e;
        if (!c->is_string()) return fail("/m_EquipmentClips/m_Controller", "expected a graph path");
        // Assigns and tests at once; the loader's own message in e becomes the reason when it
        // returns null.
        if (!(controller = graphs(c->get<std::string>(), e)))
            return fail("/m_EquipmentClips/m_Controller", e);
    }
    // Created even when m_Clips is absent, because AssignAnimations() dereferences the list
    // without a null check.
    auto pairs = std::make_shared<AnimationOverrideClips::ClipArray>();
    if (auto list = set->find("m_Clips"); list != set->end() && !list->is_null()) {
        if (!list->is_array()) return fail("/m_EquipmentClips/m_Clips", "expected a list");
        for (size_t i = 0; i < list->size(); ++i) {
            const nlohmann::json& p = (*list)[i];
            std::string at = "/m_EquipmentClips/m_Clips/" + std::to_string(i);
            if (!p.is_object()) return fail(at, "a pair is {\"Original\": clip, \"Override\": clip}");
            AnimationOverrideClips::AnimationClipPair pair;
            for (auto& [key, v] : p.items()) {
                // Picks the side of the pair that this key fills; null marks an unknown key. A
                // fault in the first pair's replacement is reported at
                // "/m_EquipmentClips/m_Clips/0/Override".
                std::shared_ptr<engine::AnimationClip>* slot = key == "Original"   ? &pair.Original
                                                               : key == "Override" ? &pair.Override
                                                                                   : nullptr;
                if (!slot) return fail(at + "/" + key, "unknown key");
                // A null value is accepted and leaves that side of the pair empty.
                if (v.is_null()) continue;
                std::string e;
                if (!v.is_string()) return fail(at + "/" + key, "expected a clip path");
                if (!(*slot = clips(v.get<std::string>(), e))) return fail(at + "/" + key, e);
            }
            pairs->push_back(std::move(pair));
        }
    }
    info->m_EquipmentClips = AnimationOverrideClips(std::move(controller), std::move(pairs));
    return info;
}

void registerEquipmentAnimationInfoLoader() {
    ::engine::Assets::registerLoader(typeid(EquipmentAnimationInfo),
                                     engine::loadAnimationAsset<EquipmentAnimationInfo>);
}
