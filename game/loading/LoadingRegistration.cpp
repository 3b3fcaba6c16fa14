/*
 * Registers the scene load manager and its panel by name in the engine's global component
 * registry.
 */
#include "game/loading/LoadingRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/loading/LoadSceneManager.h"
#include "game/loading/LoadingPanel.h"

void registerLoadingTypes() {
    auto& components = ::engine::ComponentRegistry::global();
    components.add<LoadSceneManager>("LoadSceneManager");
    components.add<LoadingPanel>("LoadingPanel");
}
