/*
 * Watches racers' animators and keeps, for each racer name, the distinct movement states in order
 * of first entry. note compares the current state with the last one seen and looks at the graph
 * only on a change, so a state entered and left between two calls is missed. report lists what was
 * gathered.
 */
#include "RaceStates.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorGraph.h"
#include "engine/core/Runtime.h"
#include "game/racer/PlayerControl.h"

void RaceStates::note(engine::Runtime& runtime) {
    runtime.forEachObject([&](engine::SceneObject& o) {
        if (!o.compareTag("Player") && !o.compareTag("Bot")) return;
        auto* racer = o.getComponent<PlayerControl>();
        engine::Animator* anim = racer ? racer->anim.get() : nullptr;
        if (!anim || !anim->graph()) return;
        Seen& seen = racers_[o.name()];
        seen.tag = o.tag();
        if (anim->currentStateName() == seen.lastState) return;
        seen.lastState = anim->currentStateName();
        const int index = anim->graph()->findState(seen.lastState);
        if (index < 0) return;
        // The names come from the state's behaviours, not the state itself; one that is already
        // listed is not added again on re-entry.
        for (const engine::StateBehaviourSpec& b : anim->graph()->states()[std::size_t(index)].behaviours)
            if (b.type.starts_with("Player") && b.type.ends_with("State") &&
                std::find(seen.states.begin(), seen.states.end(), b.type) == seen.states.end())
                seen.states.push_back(b.type);
    });
}

nlohmann::ordered_json RaceStates::report() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // Two passes over the name-sorted map put the local racer first.
    for (bool local : {true, false})
        for (const auto& [name, seen] : racers_)
            if ((seen.tag == "Player") == local) out[name] = seen.states;
    return out;
}
