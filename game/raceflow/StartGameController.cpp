#include "game/raceflow/StartGameController.h"

#include "game/raceflow/GameManager.h"

void StartGameController::onPointerDown(const engine::ui::PointerEvent&) {
    GameManager* game = GameManager::Instance();
    if (game && !game->isGameStart) game->StartGame();
}
