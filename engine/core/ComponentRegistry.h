#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// Every component type that scene data may name. Each folder adds its own types in its
// register<Folder>Types() (e.g. engine/physics/PhysicsTypes.h), which executables call at start-up.
// Code linked straight into an executable (tests) may instead register from a static initialiser with
// VAULTRUN_COMPONENT(Type) (scene name = the C++ name as written) or VAULTRUN_COMPONENT_NAMED(Type, "Name");
// in a library such an initialiser is dropped by the linker unless something else uses its file.
class ComponentRegistry {
public:
    struct Info {
        std::string name;
        std::function<std::unique_ptr<Component>()> create;
        unsigned ticks = 0;
    };

    static ComponentRegistry& global();

    template <class T>
    bool add(const std::string& name) {
        Info info{name, [] { return std::unique_ptr<Component>(new T()); }, tickFlagsOf<T>()};
        byName_[name] = info;
        names_[std::type_index(typeid(T))] = name;
        return true;
    }
    const Info* find(const std::string& name) const;
    const std::string& nameOf(const std::type_info& type) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, Info> byName_;
    std::map<std::type_index, std::string> names_;
};

}  // namespace engine

#define VAULTRUN_COMPONENT_CONCAT2(a, b) a##b
#define VAULTRUN_COMPONENT_CONCAT(a, b) VAULTRUN_COMPONENT_CONCAT2(a, b)
#define VAULTRUN_COMPONENT_NAMED(Type, Name)                                       \
    static const bool VAULTRUN_COMPONENT_CONCAT(vaultrunComponent_, __COUNTER__) = \
        ::engine::ComponentRegistry::global().add<Type>(Name)
#define VAULTRUN_COMPONENT(Type) VAULTRUN_COMPONENT_NAMED(Type, #Type)
