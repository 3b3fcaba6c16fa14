/*
 * Registers the folder's two component types with the global registry, each under its class name
 * as a string.
 */
#include "game/common/CommonRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/common/SoundController.h"
#include "game/common/Vibrator.h"

void registerCommonTypes() {
    auto& components = ::engine::ComponentRegistry::global();
    components.add<SoundController>("SoundController");
    components.add<Vibrator>("Vibrator");
}
