/*
 * Adds the four framework components to the engine's global component registry, each under a
 * string equal to its class name, which ties that string to the C++ type.
 */
#include "game/framework/FrameworkRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/framework/ObjectPoolInstance.h"
#include "game/framework/ObjectPoolManager.h"
#include "game/framework/SelfDestroy.h"
#include "game/framework/SelfDisable.h"

void registerFrameworkTypes() {
    auto& components = ::engine::ComponentRegistry::global();
    components.add<ObjectPoolInstance>("ObjectPoolInstance");
    components.add<ObjectPoolManager>("ObjectPoolManager");
    components.add<SelfDestroy>("SelfDestroy");
    components.add<SelfDisable>("SelfDisable");
}
