/*
 * Ends the level through GameManager when the first tagged racer enters the platform's trigger,
 * provided no FinishLine component is present.
 */
#include "game/course/FinishPlatformStandIn.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "game/raceflow/GameManager.h"

VAULTRUN_COMPONENT(FinishPlatformStandIn);

namespace {
// Matches on the type's name, so this code needs no header of that component.
bool fightOnPlatform(const engine::SceneObject& platform) {
    for (const auto& c : platform.components())
        if (c->typeName() == "FinishLine") return true;
    return false;
}
}  // namespace

void FinishPlatformStandIn::onTriggerEnter(engine::Collider& other) {
    const engine::SceneObject& racer = other.sceneObject();
    if (ended_ || (!racer.compareTag("Player") && !racer.compareTag("Bot"))) return;
    if (fightOnPlatform(sceneObject())) return;
    GameManager* game = GameManager::Instance();
    if (!game) return;
    // Latched only once a manager is found; without one, a later racer can still end the level.
    ended_ = true;
    game->isEndGame = true;
    game->EndGame(racer.compareTag("Player"));
}
