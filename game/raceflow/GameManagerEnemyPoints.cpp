// GameManager: the finish row's point values. The finish platform and its enemies are not built yet, so
// the row is left as the scene has it.
#include "game/raceflow/GameManager.h"

void GameManager::ChangeEnemyPoint() {}
