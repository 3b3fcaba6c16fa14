// GameManager: the finish row's point values, given before the manager's first tick. Every direct
// child of the finish platform counts in the row's length and in the indices, enemy or not; the upper
// half of the row is stronger (level 2, effect on) and its last quarter stronger still (level 3), and
// each step of the running total grows with them. Neighbours are flung to opposite sides.
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/fight/EnemyController.h"
#include "game/fight/FinishLine.h"
#include "game/fight/PointController.h"
#include "game/raceflow/GameManager.h"

void GameManager::ChangeEnemyPoint() {
    FinishLine* finish = FinishLine::Instance();
    finishCube = finish ? &finish->sceneObject() : nullptr;
    if (!finishCube || !finishCube->getComponentInChildren<PointController>()) return;

    engine::Transform& platform = finishCube->transform();
    int total = basePoint;
    for (int i = 0; i < platform.childCount(); ++i) {
        engine::SceneObject& child = platform.child(i)->sceneObject();
        auto* points = child.getComponent<PointController>();
        if (!points) continue;
        auto* enemy = child.getComponent<EnemyController>();
        if (!enemy) engine::Log::error("GameManager: finish-row enemy '" + child.name() + "' has no EnemyController");
        if (points->pointContainer) points->pointContainer->transform().setParent(nullptr);

        const float n = static_cast<float>(platform.childCount());
        if (static_cast<float>(i) >= 0.5f * n) {
            if (enemy && enemy->buffEffect) enemy->buffEffect->setActive(true);
            if (enemy) enemy->setLevel(2);
            plusPoint += 2;
            if (static_cast<float>(i) >= 0.75f * n) {
                if (enemy) enemy->setLevel(3);
                plusPoint += 2;
            }
        }
        total += plusPoint;
        points->setPoint(total);
        if (enemy && i % 2 == 1) enemy->pushForce.x = -enemy->pushForce.x;
    }
}
