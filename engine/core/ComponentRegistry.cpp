/*
 * Looks up registered component types in two tables: scene name to factory record, and C++ type to
 * scene name.
 */
#include "engine/core/ComponentRegistry.h"

namespace engine {

ComponentRegistry& ComponentRegistry::global() {
    static ComponentRegistry r;
    return r;
}

const ComponentRegistry::Info* ComponentRegistry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

// The fallback name is a static, so the returned reference stays valid even for a type that was
// never registered.
const std::string& ComponentRegistry::nameOf(const std::type_info& type) const {
    static const std::string unknown = "Component";
    auto it = names_.find(std::type_index(type));
    return it == names_.end() ? unknown : it->second;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [n, _] : byName_) out.push_back(n);
    return out;
}

}  // namespace engine
