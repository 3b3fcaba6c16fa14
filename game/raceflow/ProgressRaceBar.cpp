/*
 * Turns the followed racer's z position into the fill of a bar. onCreate finds the two platforms
 * by tag, onStart measures the distance between them and writes the level numbers, and
 * AttachPlayer starts the routine that keeps the fill current through progressAt. Only z counts,
 * so the course is taken to run along that axis.
 */
#include "game/raceflow/ProgressRaceBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/raceflow/GameManager.h"
#include "game/raceflow/UIOperations.h"

void ProgressRaceBar::describe(engine::Fields& f) {
    f.field("startCube", startCube).field("finishCube", finishCube).field("raceDistance", raceDistance);
    f.field("currentLevel", currentLevel).field("nextLevel", nextLevel).field("progressLine", progressLine);
    f.field("player", player);
}

void ProgressRaceBar::onCreate() {
    // A tagged object replaces whatever the field held; without one the field keeps its value.
    if (engine::SceneObject* s = runtime().findWithTag("StartCube")) startCube = &s->transform();
    if (engine::SceneObject* e = runtime().findWithTag("FinishCube")) finishCube = &e->transform();
}

void ProgressRaceBar::onStart() {
    if (startCube && finishCube) raceDistance = finishCube->position().z - startCube->position().z;
    engine::SceneObject* canvas = runtime().findWithTag("MainCanvas");
    UIOperations* ui = canvas ? canvas->getComponent<UIOperations>() : nullptr;
    if (!ui) return;
    if (currentLevel) currentLevel->setText(std::to_string(ui->thisLevel));
    GameManager* game = GameManager::Instance();
    const bool last = game && ui->thisLevel >= game->maxLevel;
    // The last level leads to the end of the course, not to a level that does not exist.
    if (nextLevel) nextLevel->setText(last ? "END" : std::to_string(ui->thisLevel + 1));
}

float ProgressRaceBar::progressAt(float z) const {
    float start = startCube ? startCube->position().z : 0;
    // With the start at z 10 and a distance of 200, a racer at z 60 gives 50 * 100 / 200 / 100 =
    // 0.25. A distance of 0 gives infinity or NaN, which the next check turns into 0 before the
    // clamp.
    float fill = (z - start) * 100 / raceDistance / 100;
    // Before the distance is known (the bar shown for the first time this frame) there is no progress.
    if (!std::isfinite(fill)) return 0;
    return std::clamp(fill, 0.0f, 1.0f);
}

void ProgressRaceBar::AttachPlayer(engine::Transform* racer) {
    player = racer;
    // Stops the earlier loop first, so attaching another racer does not leave two of them running.
    stopRoutine("updateBar");
    startRoutine("updateBar", updateBar());
}

engine::Routine ProgressRaceBar::updateBar() {
    while (true) {
        // Reads `player` afresh on each pass, and a missing bar or racer only skips that pass; the
        // loop itself goes on.
        if (progressLine && player) progressLine->setFillAmount(progressAt(player->position().z));
        co_await engine::waitSeconds(0.1);
    }
}
