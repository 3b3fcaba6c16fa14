/*
 * Runs a state machine over an animator graph and writes the resulting pose to the transforms
 * below its object. Each evaluation enters a requested state or takes at most one transition,
 * updates the state's behaviours, advances time while firing the clip events passed, and then
 * applies the pose. Behaviours and event receivers are free to change the graph in the middle of
 * this. Each step that calls them therefore compares the binding with the one it started from and
 * stops the frame if it was replaced. Parameter values, behaviours and the current state all
 * belong to one binding.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <typeindex>
#include <unordered_map>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationOverride.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimatorGraph.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

constexpr int kAnyType = -1;
constexpr int kMaxEventPassesPerFrame = 64;

// Clips made in code may claim no length; time is divided by it.
double lengthOfClip(const AnimationClip& clip) {
    // The floor keeps the divisions by length finite for a clip whose length was set to zero or
    // less.
    return std::max(1e-4, static_cast<double>(clip.length()));
}

// Methods a component type offers to animation events, from its describe(); one list per type.
const FieldMethod* methodOf(Component& c, const std::string& name) {
    // Keyed by the dynamic type, so describe() runs once per component class and not once per
    // event. Entries are not erased, and an unordered_map keeps its elements in place when it
    // grows, so the returned pointer stays valid while a method it names fires further events.
    static std::unordered_map<std::type_index, std::vector<FieldMethod>> cache;
    auto key = std::type_index(typeid(c));
    auto it = cache.find(key);
    if (it == cache.end()) {
        Fields f = Fields::lister(&c);
        c.describe(f);
        it = cache.emplace(key, f.methods()).first;
    }
    for (auto& m : it->second)
        if (m.name == name) return &m;
    return nullptr;
}

// Depth-first search that leaves out the root itself. If several transforms share a name, the
// first in this order wins: a child's whole subtree comes before its next sibling.
Transform* findBelow(Transform& root, const std::string& name) {
    for (Transform* c : root.children()) {
        if (c->name() == name) return c;
        if (Transform* t = findBelow(*c, name)) return t;
    }
    return nullptr;
}

// q and -q are the same rotation, so the sign of the dot product is ignored.
bool nearlyEqual(const quat& a, const quat& b) {
    return std::abs(glm::dot(a, b)) > 1 - 1e-7f;
}
bool nearlyEqual(const vec3& a, const vec3& b) {
    return glm::all(glm::lessThan(glm::abs(a - b), vec3(1e-6f)));
}

}  // namespace

// Besides holding the behaviours, each instance marks one act of binding. Code that calls out
// keeps a shared_ptr to it, which keeps the running behaviours alive and shows by pointer
// comparison whether a rebind took place.
struct Animator::Binding {
    std::shared_ptr<AnimatorGraph> graph;
    std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours;  // per state
};

Animator::Animator() = default;
Animator::~Animator() = default;

// ----- graph and overrides -----

const std::shared_ptr<AnimatorGraph>& Animator::graph() const {
    ensureBound();
    return graph_;
}

// Clearing both override pointers stops bindGraph from applying the old set again. Setting the
// graph that is already bound drops the overrides but keeps parameters, state and time, because
// bindGraph then returns early.
void Animator::setGraph(std::shared_ptr<AnimatorGraph> graph) {
    graph_ = std::move(graph);
    overrides_.clear();
    overrideAsset_.reset();
    appliedOverride_.reset();
    bindGraph();
}

// Nothing is rebound: effectiveClip reads the table on each use, so the current state goes on at
// its present time with the new clip.
void Animator::setOverrides(ClipOverrides overrides) {
    overrides_ = std::move(overrides);
}

void Animator::applyOverride(const AnimationOverride& set) {
    if (!set.graph) return;
    // Has to come before setOverrides, since setGraph empties the override table.
    if (set.graph != graph_) setGraph(set.graph);
    ClipOverrides list;
    for (auto& pair : set.clips) list[pair.original] = pair.replacement;
    setOverrides(std::move(list));
}

// The graph and the override set are also exposed as fields in describe(), so they can change
// without a setter running. Public entry points call this first to catch up, const ones included,
// hence the const_cast.
void Animator::ensureBound() const {
    bool graphChanged = graph_ ? (!binding_ || binding_->graph != graph_) : binding_ != nullptr;
    if (graphChanged || overrideAsset_ != appliedOverride_) const_cast<Animator*>(this)->bindGraph();
}

void Animator::bindGraph() {
    if (overrideAsset_ != appliedOverride_) {
        // Recorded even if the set has no graph and so changes nothing; otherwise ensureBound
        // would see a difference on each call.
        appliedOverride_ = overrideAsset_;
        if (overrideAsset_ && overrideAsset_->graph) {
            graph_ = overrideAsset_->graph;
            overrides_.clear();
            for (auto& pair : overrideAsset_->clips) overrides_[pair.original] = pair.replacement;
        }
    }
    // With the same graph only the override table may have changed, so the state machine keeps
    // running.
    if (binding_ && binding_->graph == graph_) return;
    if (!graph_) {
        binding_.reset();
        values_.clear();
        current_ = -1;
        return;
    }
    auto binding = std::make_shared<Binding>();
    binding->graph = graph_;
    binding->behaviours.resize(graph_->states().size());
    for (size_t s = 0; s < graph_->states().size(); ++s) {
        for (auto& spec : graph_->states()[s].behaviours) {
            auto behaviour = StateBehaviourRegistry::global().create(spec.type);
            if (!behaviour) continue;  // reported when the graph was loaded
            if (spec.fields.is_object()) {
                std::string error;
                StateBehaviour* b = behaviour.get();
                if (!readRecord(spec.fields, nullptr, error, [b](Fields& f) { b->describe(f); }))
                    Log::warning("Animator: behaviour " + spec.type + " of state " +
                                 graph_->states()[s].name + ": " + error);
            }
            // Skipped types leave no gap, so a position in this list need not match the position
            // in the graph's list. Only the state index lines up.
            binding->behaviours[s].push_back(std::move(behaviour));
        }
    }
    binding_ = std::move(binding);
    // values_ runs parallel to the graph's parameters, whatever their type. The lines after it
    // forget the state, any play request and any blend; a current_ of -1 makes the next evaluate
    // enter the default state.
    values_.assign(graph_->parameters().size(), 0);
    for (size_t i = 0; i < values_.size(); ++i) values_[i] = graph_->parameters()[i].defaultValue;
    current_ = -1;
    time_ = 0;
    fresh_ = true;
    pendingPlay_ = -1;
    blendDuration_ = blendElapsed_ = 0;
}

// An override under the clip's asset path wins over one under its name, and a null replacement
// counts as none. An invalid state index gives null.
std::shared_ptr<AnimationClip> Animator::effectiveClip(int state) const {
    if (!graph_ || state < 0 || state >= static_cast<int>(graph_->states().size())) return nullptr;
    const auto& base = graph_->states()[static_cast<size_t>(state)].clip;
    if (!base || overrides_.empty()) return base;
    if (auto it = overrides_.find(base->assetPath()); it != overrides_.end() && it->second) return it->second;
    if (auto it = overrides_.find(base->name()); it != overrides_.end() && it->second) return it->second;
    return base;
}

std::shared_ptr<AnimationClip> Animator::clipOf(const std::string& stateName) const {
    ensureBound();
    return graph_ ? effectiveClip(graph_->findState(stateName)) : nullptr;
}

// ----- parameters -----

void Animator::warnOnce(const std::string& key, const std::string& text) const {
    // insert reports true only for a new key, so a fault that recurs each frame is logged once per
    // animator. The key prefixes keep different faults about the same name apart.
    if (warned_.insert(key).second) Log::warning(text);
}

// Common lookup for the setters and getters. A missing graph, an unknown name or a wrong type
// warns once and gives -1, on which setters do nothing and getters return false or 0.
int Animator::parameterIndex(const std::string& name, int type, const char* what) const {
    ensureBound();
    const std::string where = "Animator on '" + sceneObject().name() + "': ";
    if (!graph_) {
        warnOnce("param:" + name, where + "no graph, parameter \"" + name + "\" ignored");
        return -1;
    }
    int i = graph_->findParameter(name);
    if (i < 0) {
        warnOnce("param:" + name, where + "parameter \"" + name + "\" does not exist");
        return -1;
    }
    auto actual = graph_->parameters()[static_cast<size_t>(i)].type;
    if (type != kAnyType && static_cast<int>(actual) != type) {
        warnOnce("type:" + name,
                 where + "parameter \"" + name + "\" is a " + parameterTypeName(actual) + ", not a " + what);
        return -1;
    }
    return i;
}

bool Animator::hasParameter(const std::string& name) const {
    ensureBound();
    return graph_ && graph_->findParameter(name) >= 0;
}

void Animator::setBool(const std::string& name, bool value) {
    if (int i = parameterIndex(name, static_cast<int>(AnimatorParameterType::Bool), "bool"); i >= 0)
        values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

bool Animator::getBool(const std::string& name) const {
    int i = parameterIndex(name, static_cast<int>(AnimatorParameterType::Bool), "bool");
    return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}

// Stored as a float like the other types. Whole numbers up to 16777216 in size are held exactly,
// so the equality conditions work on them.
void Animator::setInteger(const std::string& name, int value) {
    if (int i = parameterIndex(name, static_cast<int>(AnimatorParameterType::Int), "int"); i >= 0)
        values_[static_cast<size_t>(i)] = static_cast<float>(value);
}

int Animator::getInteger(const std::string& name) const {
    int i = parameterIndex(name, static_cast<int>(AnimatorParameterType::Int), "int");
    return i >= 0 ? static_cast<int>(values_[static_cast<size_t>(i)]) : 0;
}

void Animator::setFloat(const std::string& name, float value) {
    if (int i = parameterIndex(name, static_cast<int>(AnimatorParameterType::Float), "float"); i >= 0)
        values_[static_cast<size_t>(i)] = value;
}

float Animator::getFloat(const std::string& name) const {
    int i = parameterIndex(name, static_cast<int>(AnimatorParameterType::Float), "float");
    return i >= 0 ? values_[static_cast<size_t>(i)] : 0.0f;
}

// Stays set until resetTrigger clears it or a transition that tests it is taken, so it can be set
// well before the state that reacts to it.
void Animator::setTrigger(const std::string& name) {
    if (int i = parameterIndex(name, static_cast<int>(AnimatorParameterType::Trigger), "trigger"); i >= 0)
        values_[static_cast<size_t>(i)] = 1;
}

void Animator::resetTrigger(const std::string& name) {
    if (int i = parameterIndex(name, static_cast<int>(AnimatorParameterType::Trigger), "trigger"); i >= 0)
        values_[static_cast<size_t>(i)] = 0;
}

bool Animator::isTriggerSet(const std::string& name) const {
    int i = parameterIndex(name, static_cast<int>(AnimatorParameterType::Trigger), "trigger");
    return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}

// ----- states -----

void Animator::play(const std::string& stateName, float normalizedTime) {
    ensureBound();
    int s = graph_ ? graph_->findState(stateName) : -1;
    if (s < 0) {
        warnOnce("state:" + stateName,
                 "Animator on '" + sceneObject().name() + "': no state \"" + stateName + "\"");
        return;
    }
    // Only a request: the switch happens in the next evaluate, and a later call before then
    // replaces this one. Negative start times become 0.
    pendingPlay_ = s;
    pendingPlayTime_ = std::max(0.0f, normalizedTime);
}

// A state without a clip counts as 1 second long, so its normalized time equals the seconds spent
// in it.
float Animator::lengthOf(int state) const {
    auto clip = effectiveClip(state);
    return clip ? static_cast<float>(lengthOfClip(*clip)) : 1.0f;
}

// The factors multiply: animator speed 2, state speed 0.5 and a speed parameter of 3 play at 3
// times normal.
float Animator::stateSpeed(const AnimatorState& s) const {
    float v = speed_ * s.speed;
    if (s.speedParameter >= 0) v *= values_[static_cast<size_t>(s.speedParameter)];
    return v;
}

AnimatorStateInfo Animator::infoOf(int state) const {
    AnimatorStateInfo info;
    if (!graph_ || state < 0) return info;
    const AnimatorState& s = graph_->states()[static_cast<size_t>(state)];
    info.name = s.name;
    info.tag = s.tag;
    info.length = lengthOf(state);
    info.speed = stateSpeed(s);
    info.loop = s.loop;
    // Not wrapped for loops: 1.75 seconds into a 0.7 second clip gives 2.5, two full passes and a
    // half. For a state other than the current one the field keeps its default.
    if (state == current_) info.normalizedTime = static_cast<float>(time_ / info.length);
    return info;
}

AnimatorStateInfo Animator::currentStateInfo() const {
    ensureBound();
    return infoOf(current_);
}

const std::string& Animator::currentStateName() const {
    static const std::string none;
    ensureBound();
    return graph_ && current_ >= 0 ? graph_->states()[static_cast<size_t>(current_)].name : none;
}

bool Animator::conditionsHold(const AnimatorTransition& t, float normalizedTime) const {
    // Compared with the unwrapped time, so in a looping state an exit time of 0.9 goes on holding
    // after the first pass. The tolerance forgives rounding just below the mark.
    if (t.hasExitTime && normalizedTime + 1e-5f < t.exitTime) return false;
    for (const auto& c : t.conditions) {
        float v = values_[static_cast<size_t>(c.parameter)];
        bool ok = false;
        switch (c.op) {
            case ConditionOp::If:
                ok = v != 0;
                break;
            case ConditionOp::IfNot:
                ok = v == 0;
                break;
            case ConditionOp::Equals:
                ok = v == c.threshold;
                break;
            case ConditionOp::NotEquals:
                ok = v != c.threshold;
                break;
            case ConditionOp::Greater:
                ok = v > c.threshold;
                break;
            case ConditionOp::Less:
                ok = v < c.threshold;
                break;
        }
        // All conditions must hold. A transition with neither conditions nor exit time passes at
        // once.
        if (!ok) return false;
    }
    return true;
}

// Transitions from any state are tried before the current state's own, and within each list the
// first that holds wins, so their order in the graph is their priority.
const AnimatorTransition* Animator::pickTransition() const {
    float nt = static_cast<float>(time_ / lengthOf(current_));
    for (const auto& t : graph_->anyState()) {
        // Without this check a condition that stays true would restart its target state each
        // frame.
        if (t.target == current_ && !t.toSelf) continue;
        if (conditionsHold(t, nt)) return &t;
    }
    for (const auto& t : graph_->states()[static_cast<size_t>(current_)].transitions)
        if (conditionsHold(t, nt)) return &t;
    return nullptr;
}

// Calls `hook` on each behaviour of a state and returns false once a hook has caused a rebind; the
// caller must then leave the new state machine alone. The local shared_ptr keeps the list alive
// during the loop. The state info is taken once, so all hooks see the same values.
template <class Hook>
bool Animator::callBehaviours(int state, Hook hook) {
    std::shared_ptr<Binding> binding = binding_;
    auto& list = binding->behaviours[static_cast<size_t>(state)];
    if (list.empty()) return true;
    AnimatorStateInfo info = infoOf(state);
    for (auto& b : list) {
        hook(*b, info);
        if (binding_ != binding) return false;
    }
    return true;
}

void Animator::switchTo(int state, float blend, float normalizedTime) {
    if (blend > 0 && current_ >= 0) {
        // Binds the new clip's bones before the snapshot, so that their present pose is captured
        // and can be blended from.
        if (auto clip = effectiveClip(state)) bonesOf(clip);
        snapshotPose();
        blendDuration_ = blend;
        blendElapsed_ = 0;
    } else {
        blendDuration_ = blendElapsed_ = 0;
    }
    // The exit hooks run while current_ still names the old state. If one rebinds, the switch is
    // dropped, as `state` is an index into the old graph.
    if (current_ >= 0 && !callBehaviours(current_, [this](StateBehaviour& b, const AnimatorStateInfo& i) {
            b.onStateExit(*this, i, 0);
        }))
        return;
    current_ = state;
    // Turns the normalized start into seconds: 0.5 in a 0.8 second clip starts at 0.4.
    time_ = static_cast<double>(normalizedTime) * lengthOf(state);
    fresh_ = true;
    callBehaviours(current_,
                   [this](StateBehaviour& b, const AnimatorStateInfo& i) { b.onStateEnter(*this, i, 0); });
}

// Runs one frame. The binding held here is compared after each step that can call behaviours or
// event methods; if it was replaced, the rest of the frame is skipped and the next call starts
// with the new one.
void Animator::evaluate(float dt) {
    ensureBound();
    if (!graph_ || graph_->states().empty()) return;
    std::shared_ptr<Binding> binding = binding_;
    auto changed = [&] { return binding_ != binding; };

    bool switched = false;
    if (current_ < 0) {
        switchTo(graph_->defaultState(), 0, 0);
        if (changed()) return;
    }
    if (pendingPlay_ >= 0) {
        int s = pendingPlay_;
        // Cleared before the switch, so a play() made by one of its hooks survives and is served
        // in the next frame.
        pendingPlay_ = -1;
        switchTo(s, 0, pendingPlayTime_);
        if (changed()) return;
        switched = true;
    }
    // A requested state gets at least this frame before its transitions are tested.
    if (!switched) {
        if (const AnimatorTransition* t = pickTransition()) {
            const int target = t->target;
            const float blend = t->blend;
            // Only triggers named by the transition taken are used up; others stay set. Clearing
            // them before the switch lets a hook set the same trigger again without losing it.
            for (const auto& c : t->conditions)
                if (graph_->parameters()[static_cast<size_t>(c.parameter)].type ==
                    AnimatorParameterType::Trigger)
                    values_[static_cast<size_t>(c.parameter)] = 0;
            switchTo(target, blend, 0);
            if (changed()) return;
        }
    }
    if (!callBehaviours(current_, [this](StateBehaviour& b, const AnimatorStateInfo& i) {
            b.onStateUpdate(*this, i, 0);
        }))
        return;
    if (!advance(dt)) return;
    applyPose();
}

// ----- time and events -----

bool Animator::advance(float dt) {
    const AnimatorState& s = graph_->states()[static_cast<size_t>(current_)];
    // Time does not run backwards: a negative speed gives a step of 0 and holds the pose.
    const double step = std::max(0.0, static_cast<double>(dt) * stateSpeed(s));
    const double t0 = time_, t1 = time_ + step;
    time_ = t1;
    // Blends follow the animator's speed but not the state's, so a slow state does not stretch its
    // blend in.
    if (blendDuration_ > 0) blendElapsed_ += std::max(0.0f, dt * speed_);
    std::shared_ptr<AnimationClip> clip = effectiveClip(current_);
    // Returning before fresh_ is cleared keeps an event at the start time pending until time
    // really moves.
    if (step <= 0) return true;
    const bool fresh = fresh_;
    fresh_ = false;
    if (!clip || clip->events().empty()) return true;

    const double length = lengthOfClip(*clip);
    std::vector<const ClipEvent*> due;
    auto collect = [&](double passStart) {
        for (const auto& e : clip->events()) {
            double at = passStart + e.time;
            // The window leaves out t0 and includes t1, so an event on a frame boundary fires in
            // one frame only. Just after a switch t0 counts as well, or an event at time 0 would
            // be missed.
            if ((at > t0 || (fresh && at >= t0)) && at <= t1) due.push_back(&e);
        }
    };
    if (s.loop) {
        // Numbers the passes that the step touches. With length 0.7, a step from 1.0 to 1.1 lies
        // in pass 1, which starts at 0.7, so an event at 0.35 falls at 1.05 and is due.
        auto first = static_cast<long long>(std::floor(t0 / length));
        auto last = static_cast<long long>(std::floor(t1 / length));
        // Bounds the work of a huge step to the pass it starts in and 64 more; events of later
        // passes are not called.
        last = std::min(last, first + kMaxEventPassesPerFrame);
        for (long long k = first; k <= last; ++k) collect(static_cast<double>(k) * length);
    } else if (t0 < length || fresh) {
        collect(0);
    }
    // Due events are collected before the first call, and time_ already stands at the end of the
    // step, so a receiver that changes the state does not disturb the collecting.
    std::shared_ptr<Binding> binding = binding_;
    for (const ClipEvent* e : due) {
        fireEvent(*clip, *e);
        if (binding_ != binding) return false;
    }
    return true;
}

void Animator::fireEvent(const AnimationClip& clip, const ClipEvent& event) {
    // A called method may add or remove components, so the loop walks its own list of references
    // and looks at each again just before its call.
    std::vector<Ref<Component>> receivers;
    for (auto& c : sceneObject().components())
        if (!c->isDestroyed()) receivers.emplace_back(c.get());
    bool received = false;
    for (auto& r : receivers) {
        Component* c = r.get();
        if (!c) continue;
        // Each component that offers the method is called, not just the first. One without it is
        // passed over silently.
        const FieldMethod* m = methodOf(*c, event.method);
        if (!m) continue;
        received = true;
        std::string error;
        if (!m->invoke(*c, event.argument, nullptr, error))
            warnOnce("call:" + event.method, "Animation event \"" + event.method + "\" of clip \"" +
                                                 clip.name() + "\" on '" + sceneObject().name() +
                                                 "': " + error);
    }
    if (!received)
        warnOnce("event:" + event.method, "Animation event \"" + event.method + "\" of clip \"" +
                                              clip.name() + "\" has no receiver on '" + sceneObject().name() +
                                              "'");
}

// ----- pose -----

int Animator::bindBone(const std::string& name) {
    // The rest pose is read when a name is first bound, so this has to happen before the animator
    // moves that bone. A name that is not found gets an entry too, which saves searching the
    // hierarchy again.
    if (auto it = boneIndex_.find(name); it != boneIndex_.end()) return it->second;
    Bone bone;
    bone.name = name;
    if (Transform* t = findBelow(transform(), name)) {
        bone.transform = Ref<Transform>(t);
        bone.restRotation = t->localRotation();
        bone.restPosition = t->localPosition();
    }
    int index = static_cast<int>(bones_.size());
    bones_.push_back(std::move(bone));
    boneIndex_[name] = index;
    return index;
}

// Maps each track of a clip to a bone index, in track order, with -1 for a bone that was not
// found. The map is made once per clip, so tracks added later are not played until rebind().
const Animator::ClipBones& Animator::bonesOf(const std::shared_ptr<AnimationClip>& clip) {
    for (auto& cb : clipBones_)
        if (cb.clip == clip) return cb;
    ClipBones cb;
    cb.clip = clip;
    for (const auto& track : clip->tracks()) {
        int b = bindBone(track.bone);
        cb.bones.push_back(bones_[static_cast<size_t>(b)].transform ? b : -1);
    }
    clipBones_.push_back(std::move(cb));
    return clipBones_.back();
}

// Records the pose as it stands, so a blend that starts during another one continues from the
// mixed pose without a jump.
void Animator::snapshotPose() {
    fromRotation_.resize(bones_.size());
    fromPosition_.resize(bones_.size());
    for (size_t i = 0; i < bones_.size(); ++i) {
        Transform* t = bones_[i].transform.get();
        fromRotation_[i] = t ? t->localRotation() : bones_[i].restRotation;
        fromPosition_[i] = t ? t->localPosition() : bones_[i].restPosition;
    }
}

void Animator::applyPose() {
    std::shared_ptr<AnimationClip> clip = effectiveClip(current_);
    // A state without a clip leaves the transforms as they are.
    if (!clip) return;
    const ClipBones& cb = bonesOf(clip);
    const AnimatorState& s = graph_->states()[static_cast<size_t>(current_)];
    const double length = lengthOfClip(*clip);
    // At 1.75 seconds a looping 0.7 second clip is sampled at 0.35, while one that does not loop
    // holds its end at 0.7.
    const float at = static_cast<float>(s.loop ? std::fmod(time_, length) : std::min(time_, length));

    std::vector<quat>& rotation = poseRotation_;
    std::vector<vec3>& position = posePosition_;
    rotation.resize(bones_.size());
    position.resize(bones_.size());
    // Starts from the rest pose for all bones bound so far, so one that an earlier clip moved and
    // this clip does not animate returns to rest.
    for (size_t i = 0; i < bones_.size(); ++i) {
        rotation[i] = bones_[i].restRotation;
        position[i] = bones_[i].restPosition;
    }
    for (size_t k = 0; k < cb.bones.size(); ++k) {
        int b = cb.bones[k];
        if (b < 0) continue;
        const BoneTrack& track = clip->tracks()[k];
        rotation[static_cast<size_t>(b)] =
            AnimationClip::sampleRotation(track, at, bones_[static_cast<size_t>(b)].restRotation);
        position[static_cast<size_t>(b)] =
            AnimationClip::samplePosition(track, at, bones_[static_cast<size_t>(b)].restPosition);
    }
    const bool blending = isBlending();
    // Weight of the new pose: 0.05 seconds into a 0.2 second blend it is 0.25, with the rest
    // coming from the snapshot.
    const float w = blending ? std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f) : 1.0f;
    if (!blending) blendDuration_ = 0;
    for (size_t i = 0; i < bones_.size(); ++i) {
        Transform* t = bones_[i].transform.get();
        if (!t) continue;
        quat r = rotation[i];
        vec3 p = position[i];
        // Bones bound after the snapshot have no starting pose and take the new one directly.
        if (blending && i < fromRotation_.size()) {
            r = glm::slerp(fromRotation_[i], r, w);
            p = glm::mix(fromPosition_[i], p, w);
        }
        // Unchanged values are not written, which spares the transform a needless update.
        if (!nearlyEqual(t->localRotation(), r)) t->setLocalRotation(r);
        if (!nearlyEqual(t->localPosition(), p)) t->setLocalPosition(p);
    }
}

void Animator::rebind() {
    // The rest pose has to be restored before the bones are forgotten, because bindBone will read
    // it again from the transforms and would otherwise take the animated pose for it.
    for (auto& bone : bones_)
        if (Transform* t = bone.transform.get()) {
            t->setLocalRotation(bone.restRotation);
            t->setLocalPosition(bone.restPosition);
        }
    bones_.clear();
    boneIndex_.clear();
    clipBones_.clear();
    // Without this bindGraph would see the same graph and return early. Dropping the binding also
    // resets parameters and state and creates new behaviours.
    binding_.reset();
    bindGraph();
}

// ----- component -----

void Animator::describe(Fields& f) {
    f.field("graph", graph_);
    f.field("overrides", overrideAsset_);
    f.field("speed", speed_);
    f.field("unscaledTime", unscaledTime_);
    // Methods listed here can also be called by clip events, since the animator is among its
    // object's components: an event named "SetTrigger" can set a trigger on it.
    f.method("SetTrigger", &Animator::setTrigger);
    f.method("ResetTrigger", &Animator::resetTrigger);
    f.method("SetBool", &Animator::setBool);
    f.method("SetInteger", &Animator::setInteger);
    f.method("SetFloat", &Animator::setFloat);
    f.method("Play", &Animator::play);
}

void Animator::onEnable() {
    ensureBound();
    runtime().system<AnimationSystem>().add(this);
}

// Only takes the animator off the list; state, time and parameters stay, so enabling it again
// resumes where it stopped.
void Animator::onDisable() {
    runtime().system<AnimationSystem>().remove(this);
}

}  // namespace engine
