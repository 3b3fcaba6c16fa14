/*
 * Starts the controllers of the racers this device owns, through a method exposed to the engine by
 * name.
 */
#include "game/online/OwnRacerStart.h"

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkView.h"
#include "game/racer/PlayerControl.h"

void OwnRacerStart::describe(engine::Fields& f) {
    f.method("letOwnRacersRun", &OwnRacerStart::letOwnRacersRun);
}

void OwnRacerStart::letOwnRacersRun() {
    float pointerX = runtime().input().pointerPosition().x;
    for (engine::SceneObject* racer : runtime().findAllWithTag("Player")) {
        auto* view = racer->getComponent<engine::net::NetworkView>();
        // A racer without a network view counts as this device's own.
        if (view && !view->isMine()) continue;
        auto* control = racer->getComponent<PlayerControl>();
        // A racer already running keeps its startX, so a repeated call leaves it alone.
        if (!control || control->isStart) continue;
        control->isStart = true;
        control->startX = pointerX;
    }
}
