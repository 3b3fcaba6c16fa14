#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/StateBehaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class AnimationClip;
class AnimationOverride;
class AnimatorGraph;
struct AnimatorState;
struct AnimatorTransition;
struct ClipEvent;

// Plays an animator graph on the bones below its object. Evaluated by AnimationSystem in step 10 of
// the frame (Runtime::frame), while enabled on an active object; each evaluation, in this order:
//  1. the first evaluation enters the graph's default state; a pending play() switches state;
//  2. transitions: the any-state list, then the current state's own, in file order; the first whose
//     conditions all hold (and whose exit time is reached) fires: the triggers its conditions name are
//     reset, the old state's behaviours get onStateExit, the new state's onStateEnter. At most one
//     transition fires per evaluation;
//  3. onStateUpdate of the current state's behaviours;
//  4. the state's time advances by the frame time x animator speed x state speed; the clip events
//     passed on the way are called, each once per pass of the clip (also across a loop), in time order;
//  5. the pose: every bone a clip has named, found by name below this object, gets the clip's local
//     rotation (and position where the clip has position keys), or its rest pose where the current
//     clip has no track; during a transition's blend time the pose blends from the one shown when the
//     transition fired. A state without a clip leaves the bones alone.
// Parameters set during a frame (ticks, behaviours, events) are seen by the next evaluation.
// Disabling the animator pauses it; state, time and parameters are kept. A parameter that the graph
// lacks (or of another type) is a warning, once per animator and name, and changes nothing.
//
// Scene fields: "graph" (animator graph path), "overrides" (override set path; its graph, when it
// names one, replaces "graph"), "speed" (1), "unscaledTime" (false: game time).
class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    const std::shared_ptr<AnimatorGraph>& graph() const;
    // Another graph: parameters back to their defaults, overrides cleared, its default state entered at
    // the next evaluation (without an exit call for the old graph's state).
    void setGraph(std::shared_ptr<AnimatorGraph> graph);

    using ClipOverrides = std::map<std::string, std::shared_ptr<AnimationClip>>;
    // Replaces the whole override list: each entry maps an original clip (asset path or name) to the
    // clip played instead. State, time and parameters are kept.
    void setOverrides(ClipOverrides overrides);
    void clearOverrides() { setOverrides({}); }
    const ClipOverrides& overrides() const { return overrides_; }
    // Makes the set's graph this animator's graph (setGraph, when it differs) with only the set's clips
    // replaced. A set without a graph changes nothing.
    void applyOverride(const AnimationOverride& set);
    // The clip a state plays after overrides; null for a state without one or an unknown state.
    std::shared_ptr<AnimationClip> clipOf(const std::string& stateName) const;

    bool hasParameter(const std::string& name) const;
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    void setInteger(const std::string& name, int value);
    int getInteger(const std::string& name) const;
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name) const;
    // A trigger stays set until a transition that names it fires, or until reset.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool isTriggerSet(const std::string& name) const;

    // Switches to a state at the next evaluation, like a transition without blend.
    void play(const std::string& stateName, float normalizedTime = 0);
    // The current state; empty name before the first evaluation.
    AnimatorStateInfo currentStateInfo() const;
    const std::string& currentStateName() const;
    bool isBlending() const { return blendDuration_ > 0 && blendElapsed_ < blendDuration_; }

    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    bool unscaledTime() const { return unscaledTime_; }
    void setUnscaledTime(bool on) { unscaledTime_ = on; }

    // Finds the bones again (after the hierarchy below changed) and restarts the graph from its
    // default state with default parameters.
    void rebind();

    // One evaluation (AnimationSystem, step 10). `dt` is the frame's game or real delta as chosen.
    void evaluate(float dt);

    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

private:
    struct Binding;
    struct Bone {
        std::string name;
        Ref<Transform> transform;
        quat restRotation{1, 0, 0, 0};
        vec3 restPosition{0};
    };
    struct ClipBones {
        std::shared_ptr<const AnimationClip> clip;
        std::vector<int> bones;  // per track of the clip: index into bones_, -1 when not found
    };

    void ensureBound() const;
    void bindGraph();
    std::shared_ptr<AnimationClip> effectiveClip(int state) const;
    int parameterIndex(const std::string& name, int type, const char* what) const;
    void warnOnce(const std::string& key, const std::string& text) const;
    bool conditionsHold(const AnimatorTransition& t, float normalizedTime) const;
    const AnimatorTransition* pickTransition() const;
    AnimatorStateInfo infoOf(int state) const;
    float stateSpeed(const AnimatorState& s) const;
    float lengthOf(int state) const;
    void switchTo(int state, float blend, float normalizedTime);
    // Calls a behaviour hook on every behaviour of `state`; false when the graph changed meanwhile.
    template <class Hook>
    bool callBehaviours(int state, Hook hook);
    bool advance(float dt);
    void fireEvent(const AnimationClip& clip, const ClipEvent& event);
    const ClipBones& bonesOf(const std::shared_ptr<AnimationClip>& clip);
    int bindBone(const std::string& name);
    void snapshotPose();
    void applyPose();

    std::shared_ptr<AnimatorGraph> graph_;
    std::shared_ptr<AnimationOverride> overrideAsset_;
    std::shared_ptr<AnimationOverride> appliedOverride_;
    ClipOverrides overrides_;
    float speed_ = 1;
    bool unscaledTime_ = false;

    mutable std::shared_ptr<Binding> binding_;
    mutable std::vector<float> values_;
    mutable std::set<std::string> warned_;
    int current_ = -1;
    double time_ = 0;    // seconds in the current state, not wrapped
    bool fresh_ = true;  // events at the state's start time are still due
    int pendingPlay_ = -1;
    float pendingPlayTime_ = 0;
    float blendElapsed_ = 0, blendDuration_ = 0;
    std::vector<quat> fromRotation_;
    std::vector<vec3> fromPosition_;
    std::vector<quat> poseRotation_;  // scratch of applyPose, kept to spare allocations
    std::vector<vec3> posePosition_;

    std::vector<Bone> bones_;
    std::map<std::string, int> boneIndex_;
    std::vector<ClipBones> clipBones_;
};

}  // namespace engine
