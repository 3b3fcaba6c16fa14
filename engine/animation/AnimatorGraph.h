#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Assets.h"

namespace engine {

class AnimationClip;

enum class AnimatorParameterType { Bool, Int, Float, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0;  // bools and triggers: 0 or 1; ints: whole numbers
};

enum class ConditionOp { If, IfNot, Equals, NotEquals, Greater, Less };

struct AnimatorCondition {
    int parameter = -1;  // index into the graph's parameters
    ConditionOp op = ConditionOp::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int target = -1;  // index into the graph's states
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;   // normalised time of the source state (1 = one pass of its clip)
    float blend = 0;      // seconds over which the pose blends; behaviours switch at once
    bool toSelf = false;  // any-state transitions only: may re-enter the current state
};

struct StateBehaviourSpec {
    std::string type;
    nlohmann::json fields;  // null or an object
};

struct AnimatorState {
    std::string name;
    std::string tag;
    std::shared_ptr<AnimationClip> clip;  // null: the state poses nothing
    float speed = 1;
    int speedParameter = -1;  // a float parameter multiplying the speed, or -1
    bool loop = false;
    std::vector<StateBehaviourSpec> behaviours;
    std::vector<AnimatorTransition> transitions;
};

// A state machine of one layer: parameters, states, transitions, an any-state list. Read-only once
// loaded; every animator using it keeps its own parameter values, current state and behaviours.
// Content file content/<path>.json:
//   {
//     "parameters": [ {"name": "Jump", "type": "bool" | "int" | "float" | "trigger", "default"?: v} ],
//     "defaultState": "Idle",                                  default: the first state
//     "states": [ {
//       "name": "Run", "clip"?: "clips/Racer/Run", "speed"?: 1, "speedParameter"?: "RunSpeed",
//       "loop"?: bool (default: the clip's own flag), "tag"?: "",
//       "behaviours"?: ["PlayerRunningState", {"type": "Name", "fields": {...}}],
//       "transitions"?: [ {"to": "Jump", "conditions"?: ["Jump", "!Grounded", "Sliding == -1",
//                          "Sliding != 0", "Speed > 0.5"], "exitTime"?: 0.9, "blend"?: 0.1} ]
//     } ],
//     "anyState"?: [ {"to": "Finish", "conditions": ["Finish"], "blend"?: 0.2, "toSelf"?: false} ]
//   }
// A condition is "Name" (bool true or trigger set), "!Name" (bool false), or "Name op value" with op
// == != (ints, and bools with true/false), > < (ints and floats). A transition needs a condition or an
// exit time. A behaviour class nobody registered is a warning, not an error: the state runs without it.
class AnimatorGraph : public Asset {
public:
    using ClipResolver =
        std::function<std::shared_ptr<AnimationClip>(const std::string& path, std::string& error)>;

    // Null with `error` (JSON path of the fault) on a malformed graph or a clip that cannot be loaded.
    static std::shared_ptr<AnimatorGraph> fromJson(const nlohmann::json& doc, const ClipResolver& clips,
                                                   std::string& error,
                                                   std::vector<std::string>* warnings = nullptr);

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& anyState() const { return anyState_; }
    int defaultState() const { return defaultState_; }
    int findState(const std::string& name) const;
    int findParameter(const std::string& name) const;

private:
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> anyState_;
    int defaultState_ = 0;
};

const char* parameterTypeName(AnimatorParameterType type);

}  // namespace engine

namespace engine {
// Lets the asset cache load animator graphs; the folder's registration calls it once.
void registerAnimatorGraphLoader();
}  // namespace engine
