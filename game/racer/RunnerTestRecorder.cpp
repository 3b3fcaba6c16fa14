/*
 * Runs a racer down a test course without a race and records what happened. Each tick releases the
 * racer once its time has come, samples the animator's current state and checks the finish. The
 * results are readable through the header's getters and as described properties.
 */
#include "game/racer/RunnerTestRecorder.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorGraph.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "game/racer/PlayerControl.h"

void RunnerTestRecorder::describe(engine::Fields& f) {
    f.field("racer", racer).field("endZ", endZ).field("releaseAfter", releaseAfter);
    f.property("reachedEnd", [this] { return engine::json(reachedEnd_); });
    f.property("states", [this] { return engine::json(states_); });
}

void RunnerTestRecorder::onUpdate() {
    PlayerControl* runner = racer.get();
    if (!runner) return;
    if (!released_ && engine::Time::time() >= releaseAfter) release();
    noteState();
    // The flag is never cleared, so a racer that later falls back behind endZ still counts as
    // having arrived. Before release the position is ignored.
    if (released_ && runner->transform().position().z >= endZ) reachedEnd_ = true;
}

// What the race start does to a racer: rotation frozen, "Start", running.
void RunnerTestRecorder::release() {
    released_ = true;
    PlayerControl& runner = *racer;
    if (runner.rb) runner.rb->setConstraints(112);
    if (runner.anim) runner.anim->setTrigger("Start");
    runner.isStart = true;
    runner.startX = engine::Input::mousePosition().x;
}

void RunnerTestRecorder::noteState() {
    engine::Animator* anim = racer->anim.get();
    // Only a change of state name is noted, sampled once per tick, so a state that restarts itself
    // adds no second entry.
    if (!anim || !anim->graph() || anim->currentStateName() == lastState_) return;
    // Stored before the lookup, so a state the graph does not know is looked up once and not on
    // every tick.
    lastState_ = anim->currentStateName();
    const int index = anim->graph()->findState(lastState_);
    if (index < 0) return;
    for (const engine::StateBehaviourSpec& b : anim->graph()->states()[std::size_t(index)].behaviours)
        if (b.type.starts_with("Player") && b.type.ends_with("State")) states_.push_back(b.type);
}
