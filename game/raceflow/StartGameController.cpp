/*
 * A pointer press and the start control polled in onUpdate lead to the same StartGame call,
 * guarded by isGameStart.
 */
#include "game/raceflow/StartGameController.h"

#include "engine/core/Time.h"
#include "game/profile/PlayerPreferences.h"
#include "game/raceflow/GameManager.h"
#include "game/raceflow/SettingsScreen.h"

void StartGameController::onPointerDown(const engine::ui::PointerEvent&) {
    GameManager* game = GameManager::Instance();
    if (game && !game->isGameStart) game->StartGame();
}

void StartGameController::onUpdate() {
    // A time scale of zero counts as paused, and an open settings screen owns the keys.
    if (engine::Time::timeScale() <= 0 || SettingsScreen::anyOpen() ||
        !PlayerPreferences::current().pressed(GameAction::StartRace))
        return;
    GameManager* game = GameManager::Instance();
    if (game && !game->isGameStart) game->StartGame();
}
