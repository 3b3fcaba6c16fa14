/*
 * Keeps an object's flags, tag, layer and component list, and tells the runtime when they change.
 * The setters here return early on an equal value, so the runtime hears only of real changes.
 * Whether an object is active in the hierarchy is cached: setActive and a change of parent both
 * lead to refreshActiveInHierarchy, which works it out again from the parent and passes a change
 * down.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace engine {

SceneObject::SceneObject(Runtime& runtime, std::string name)
    : runtime_(runtime), liveness_(std::make_shared<Liveness>()), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    // Components may still ask for each other while they are being freed; those asks skip the cache.
    tearingDown_ = true;
    lookupCache_.clear();
}

void SceneObject::setLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    runtime_.noteLayerChange();
}

void SceneObject::setTag(std::string tag) {
    if (tag == tag_) return;
    tag_ = std::move(tag);
    runtime_.noteStructureChange();
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    runtime_.noteStructureChange();
    refreshActiveInHierarchy(true);
}

void SceneObject::refreshActiveInHierarchy(bool notify) {
    const Transform* p = transform_.parent();
    bool now = activeSelf_ && (!p || p->sceneObject().activeInHierarchy_);
    // An unchanged result ends the walk, since the children depend only on this flag and their
    // own.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    runtime_.noteStructureChange();
    if (notify) runtime_.activationChanged(*this, now);
    // Copied because hooks run during the recursion may re-parent children and so alter the list
    // being walked.
    auto kids = transform_.children();
    for (Transform* c : kids) c->sceneObject().refreshActiveInHierarchy(notify);
}

void SceneObject::onParentChanged(bool wasActiveInHierarchy) {
    if (transform_.parent())
        runtime_.unregisterRoot(*this);
    else
        runtime_.registerRoot(*this);
    (void)wasActiveInHierarchy;
    refreshActiveInHierarchy(true);
}

Component* SceneObject::attach(std::unique_ptr<Component> component, unsigned tickFlags) {
    Component* c = component.get();
    c->owner_ = this;
    c->ticks_ = tickFlags;
    components_.push_back(std::move(component));
    // Must precede componentAttached: onCreate may run inside that call, and a remembered miss
    // would hide the new component from lookups.
    componentsChanged();
    runtime_.componentAttached(*c);
    return c;
}

int SceneObject::rootIndex() const {
    const auto& roots = runtime_.roots();
    auto it = std::find(roots.begin(), roots.end(), this);
    return it == roots.end() ? -1 : static_cast<int>(it - roots.begin());
}

}  // namespace engine
