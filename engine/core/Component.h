#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Runtime;
class Fields;
class Collider;   // engine/physics
struct Collision; // engine/physics

// Tick lists a component type joins; computed from which hooks the type overrides.
enum TickFlags : unsigned {
    kTickUpdate = 1u << 0,
    kTickFixedUpdate = 1u << 1,
    kTickLateUpdate = 1u << 2,
};

// Behaviour attached to a scene object. The runtime calls the hooks in the order its frame function
// documents (Runtime::frame). Contracts of the hooks:
// - onCreate: once, the first time the object is active in the hierarchy; for a loaded scene or template
//   only after every object of the file exists and every reference is resolved. May create and destroy.
// - onEnable / onDisable: each time the component becomes (or stops being) enabled on an active object.
// - onStart: once, before the first per-frame tick, in the frame step after the component was enabled.
// - onUpdate / onLateUpdate: once per frame; onFixedUpdate: once per physics step. Only after onStart.
// - trigger and collision hooks: in the physics step, for components on either object of the pair.
// - onDestroy: when the destroy takes effect (end of frame, or at a scene switch).
// Disabling a component does not stop its routines; deactivating or destroying its object does.
class Component {
public:
    Component() : liveness_(std::make_shared<Liveness>()) {}
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    Runtime& runtime() const;
    LivenessPtr liveness() const { return liveness_; }
    const std::string& typeName() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool compareTag(const std::string& tag) const;

    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

    // Routines (C++20 coroutines returning Routine). The first step runs inside this call.
    RoutineHandle startRoutine(Routine routine);
    RoutineHandle startRoutine(const std::string& name, Routine routine);
    void stopRoutine(const std::string& name);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    // Names the scene-data fields and callable methods of this component (see Fields).
    virtual void describe(Fields& fields) {}

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onFixedUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    virtual void onCollisionEnter(const Collision& collision) {}
    virtual void onCollisionStay(const Collision& collision) {}
    virtual void onCollisionExit(const Collision& collision) {}

    bool hasStarted() const { return started_; }
    bool isDestroyed() const { return !liveness_->alive; }

private:
    friend class SceneObject;
    friend class Runtime;

    SceneObject* owner_ = nullptr;
    LivenessPtr liveness_;
    unsigned ticks_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool enableCalled_ = false;  // onEnable ran without a matching onDisable yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyRequested_ = false;
};

template <class T>
constexpr unsigned tickFlagsOf() {
    unsigned flags = 0;
    if constexpr (!std::is_same_v<decltype(&T::onUpdate), decltype(&Component::onUpdate)>) flags |= kTickUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onFixedUpdate), decltype(&Component::onFixedUpdate)>)
        flags |= kTickFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onLateUpdate), decltype(&Component::onLateUpdate)>)
        flags |= kTickLateUpdate;
    return flags;
}

}  // namespace engine

// Template bodies of the lookups live with SceneObject.
#include "engine/core/SceneObject.h"
