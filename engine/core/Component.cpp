/*
 * Connects a component to its owner and runtime, mostly by forwarding calls. Most calls need
 * owner_ to be set; setEnabled() and isActiveAndEnabled() also work without it.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
Runtime& Component::runtime() const { return owner_->runtime(); }
// typeid on the dereferenced object gives the derived type, not Component.
const std::string& Component::typeName() const { return ComponentRegistry::global().nameOf(typeid(*this)); }
const std::string& Component::name() const { return owner_->name(); }
bool Component::compareTag(const std::string& tag) const { return owner_->compareTag(tag); }

void Component::setEnabled(bool enabled) {
    // Setting the same value again does not notify the runtime.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already changed here, so the runtime sees the new state. Without an owner only
    // the flag is stored.
    if (owner_) owner_->runtime().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

RoutineHandle Component::startRoutine(Routine routine) { return startRoutine(std::string(), std::move(routine)); }

RoutineHandle Component::startRoutine(const std::string& name, Routine routine) {
    // The routine is started with this component as its owner, which is how stopAllRoutines() can
    // find it.
    return runtime().routines().start(*this, name, std::move(routine));
}

void Component::stopRoutine(const std::string& name) { runtime().routines().stop(*this, name); }
void Component::stopRoutine(RoutineHandle handle) { runtime().routines().stop(handle); }
void Component::stopAllRoutines() { runtime().routines().stopAll(*this); }

}  // namespace engine
