/*
 * Enters the effect components in the engine's global registry, each under its class name, so that
 * they can be looked up by string.
 */
#include "game/effects/EffectsRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/effects/FootDust.h"
#include "game/effects/SpeedTrail.h"
#include "game/effects/TriggerBurst.h"
#include "game/effects/VictoryConfetti.h"

void registerEffectsTypes() {
    auto& components = ::engine::ComponentRegistry::global();
    components.add<FootDust>("FootDust");
    components.add<SpeedTrail>("SpeedTrail");
    components.add<TriggerBurst>("TriggerBurst");
    components.add<VictoryConfetti>("VictoryConfetti");
}
