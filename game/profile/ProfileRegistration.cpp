/*
 * Registers the three profile components with the global component registry, each under a string
 * that matches its class name.
 */
#include "game/profile/ProfileRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/profile/HandleMaterials.h"
#include "game/profile/PlayerData.h"
#include "game/profile/ResourceManager.h"

void registerProfileTypes() {
    auto& components = ::engine::ComponentRegistry::global();
    components.add<HandleMaterials>("HandleMaterials");
    components.add<PlayerData>("PlayerData");
    components.add<ResourceManager>("ResourceManager");
}
