#pragma once
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Runtime;

// A named object in a scene: tag, layer, active flag, one Transform and its components.
// Owned by the runtime; everything else holds Ref<SceneObject> or uses it within one call.
class SceneObject {
public:
    SceneObject(Runtime& runtime, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Runtime& runtime() const { return runtime_; }
    LivenessPtr liveness() const { return liveness_; }
    bool isDestroyed() const { return !liveness_->alive; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Switching an object on or off calls onEnable / onDisable on its subtree (parents first) and
    // switching it off ends the routines of its subtree's components.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Adds a component. On an active object created outside a scene load, onCreate and onEnable run
    // inside this call.
    template <class T>
    T* addComponent() {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        attach(std::move(owned), tickFlagsOf<T>());
        return raw;
    }
    Component* attach(std::unique_ptr<Component> component, unsigned tickFlags);

    // Answers are remembered per type (misses too) until a component is added or destroyed: a lookup
    // is a dynamic_cast over every component, and layout and sensors ask the same ones every frame.
    template <class T>
    T* getComponent() const {
        if (tearingDown_) return findComponent<T>();
        return static_cast<T*>(lookup<T>().first);
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        appendComponents(out);
        return out;
    }
    // Self first, then the subtree depth first in child order.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->sceneObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    // Self first, then each parent up to the root.
    template <class T>
    T* getComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* found = t->sceneObject().getComponent<T>()) return found;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Position among the runtime's root objects (hierarchy order).
    int rootIndex() const;
    bool persistent() const { return persistent_; }

private:
    friend class Runtime;
    friend class Transform;
    friend class Component;

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        appendComponents(out);
        for (Transform* c : transform_.children()) c->sceneObject().collectInChildren(out, includeInactive);
    }
    // The usual answers (none, or just one) come from the lookup without a cast per component.
    template <class T>
    void appendComponents(std::vector<T*>& out) const {
        if (tearingDown_) {
            for (auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) out.push_back(t);
            return;
        }
        const Lookup& found = lookup<T>();
        if (!found.first) return;
        if (!found.more) {
            out.push_back(static_cast<T*>(found.first));
            return;
        }
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) out.push_back(t);
    }
    // One remembered answer per type: the first live component of the type and whether there are more.
    struct Lookup {
        const std::type_info* type;
        void* first;
        bool more;
    };
    template <class T>
    const Lookup& lookup() const {
        const std::type_info* key = &typeid(T);
        for (const Lookup& l : lookupCache_)
            if (l.type == key) return l;
        T* first = nullptr;
        bool more = false;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) {
                if (first) {
                    more = true;
                    break;
                }
                first = t;
            }
        lookupCache_.push_back({key, const_cast<void*>(static_cast<const void*>(first)), more});
        return lookupCache_.back();
    }
    template <class T>
    T* findComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) return t;
        return nullptr;
    }
    // Called whenever a component is added or marked destroyed.
    void componentsChanged() {
        lookupCache_.clear();
        transform_.noteHierarchyChange();
    }
    void onParentChanged(bool wasActiveInHierarchy);
    void refreshActiveInHierarchy(bool notify);

    Runtime& runtime_;
    LivenessPtr liveness_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool destroyRequested_ = false;
    Transform transform_;
    bool tearingDown_ = false;
    mutable std::vector<Lookup> lookupCache_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

namespace engine {
template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return owner_->getComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::getComponentInParent() const {
    return owner_->getComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::getComponents() const {
    return owner_->getComponents<T>();
}
template <class T>
std::vector<T*> Component::getComponentsInChildren(bool includeInactive) const {
    return owner_->getComponentsInChildren<T>(includeInactive);
}
}  // namespace engine
