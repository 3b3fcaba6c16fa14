/*
 * Subscribes to the manager's end event at start, so the manager must exist by then, and on
 * victory plays only if the PlayerControl at or above this object is the manager's player.
 */
#include "game/effects/VictoryConfetti.h"

#include "engine/render/ParticleSystem.h"
#include "game/raceflow/GameManager.h"
#include "game/racer/PlayerControl.h"

void VictoryConfetti::onStart() {
    if (GameManager* game = GameManager::Instance()) game->OnGameEnd.AddListener(this, &VictoryConfetti::OnGameEnd);
}

void VictoryConfetti::OnGameEnd(bool isVictory) {
    GameManager* game = GameManager::Instance();
    if (!isVictory || !game || !game->player || getComponentInParent<PlayerControl>() != game->player.get()) return;
    for (engine::ParticleSystem* system : getComponentsInChildren<engine::ParticleSystem>()) system->play(false);
}
