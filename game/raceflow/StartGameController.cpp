#include "game/raceflow/StartGameController.h"

#include "engine/core/ComponentRegistry.h"
#include "game/raceflow/GameManager.h"

VAULTRUN_COMPONENT(StartGameController);

void StartGameController::onPointerDown(const engine::ui::PointerEvent&) {
    GameManager* game = GameManager::Instance();
    if (game && !game->isGameStart) game->StartGame();
}
