/*
 * Maps state behaviour class names to factories in one program-wide registry and builds a new
 * instance for each request.
 */
#include "engine/animation/StateBehaviour.h"

namespace engine {

StateBehaviourRegistry& StateBehaviourRegistry::global() {
    // Built on first use, so registrations run by static initialisers in other source files find
    // it ready.
    static StateBehaviourRegistry registry;
    return registry;
}

std::unique_ptr<StateBehaviour> StateBehaviourRegistry::create(const std::string& name) const {
    auto it = factories_.find(name);
    if (it == factories_.end()) return nullptr;
    auto behaviour = it->second();
    behaviour->className_ = name;
    return behaviour;
}

std::vector<std::string> StateBehaviourRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [name, factory] : factories_) out.push_back(name);
    return out;
}

}  // namespace engine
