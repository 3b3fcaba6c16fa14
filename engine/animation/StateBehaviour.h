#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Animator;
class Fields;

// What a state callback learns about the state it is called for. Valid during the call.
struct AnimatorStateInfo {
    std::string name;
    std::string tag;
    float normalizedTime = 0;  // seconds in the state / clip length; counts passes of a looping clip
    float length = 1;          // clip length in seconds (1 for a state without a clip)
    float speed = 1;           // the state's speed times its speed parameter
    bool loop = false;
    bool isName(const std::string& n) const { return name == n; }
    bool isTag(const std::string& t) const { return tag == t; }
};

// Code attached to a state of an animator graph, named by class in the graph file. Each animator
// gets its own instance of every behaviour of its graph. Called in step 10 of the frame, only while
// the animator is enabled on an active object:
// - onStateEnter: in the frame a transition (or the first evaluation, or play) enters the state,
//   right after onStateExit of the state that was left;
// - onStateUpdate: once per evaluation while the state is current, the entering frame included;
// - onStateExit: in the frame a transition leaves the state, before the next state's onStateEnter.
// Callbacks may set parameters (seen at the next evaluation), start tweens, create and destroy
// objects. The layer index is always 0: graphs have one layer.
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void onStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    virtual void onStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    virtual void onStateExit(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    // Values the graph file may give the behaviour ({"type": "Name", "fields": {...}}).
    virtual void describe(Fields& fields) {}

    const std::string& className() const { return className_; }

private:
    friend class StateBehaviourRegistry;
    std::string className_;
};

// Every behaviour class a graph may name. Each folder adds its own in its register<Folder>Types();
// code linked straight into an executable (tests) may use VAULTRUN_STATE_BEHAVIOUR(Type) or
// VAULTRUN_STATE_BEHAVIOUR_NAMED(Type, "Name") instead.
class StateBehaviourRegistry {
public:
    static StateBehaviourRegistry& global();

    template <class T>
    bool add(const std::string& name) {
        factories_[name] = [] { return std::unique_ptr<StateBehaviour>(new T()); };
        return true;
    }
    bool has(const std::string& name) const { return factories_.count(name) > 0; }
    // Null for a name nobody registered.
    std::unique_ptr<StateBehaviour> create(const std::string& name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::function<std::unique_ptr<StateBehaviour>()>> factories_;
};

}  // namespace engine

#define VAULTRUN_BEHAVIOUR_CONCAT2(a, b) a##b
#define VAULTRUN_BEHAVIOUR_CONCAT(a, b) VAULTRUN_BEHAVIOUR_CONCAT2(a, b)
#define VAULTRUN_STATE_BEHAVIOUR_NAMED(Type, Name)                                      \
    static const bool VAULTRUN_BEHAVIOUR_CONCAT(vaultrunStateBehaviour_, __COUNTER__) = \
        ::engine::StateBehaviourRegistry::global().add<Type>(Name)
#define VAULTRUN_STATE_BEHAVIOUR(Type) VAULTRUN_STATE_BEHAVIOUR_NAMED(Type, #Type)
