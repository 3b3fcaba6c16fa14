/*
 * Finds the two racers anew each frame and moves a pin for each along the progress bar. onUpdate
 * picks the racers and refreshes the opponent's name, while place decides whether a pin shows and
 * where. Nothing about the racers is kept between frames, so one that leaves simply stops being
 * found.
 */
#include "game/online/OnlineProgressPins.h"

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/online/OnlineRacer.h"
#include "game/raceflow/MyPlayer.h"
#include "game/raceflow/ProgressRaceBar.h"

void OnlineProgressPins::describe(engine::Fields& f) {
    f.field("bar", bar).field("playingScreen", playingScreen);
    f.field("ownPin", ownPin).field("opponentPin", opponentPin).field("opponentName", opponentName);
}

void OnlineProgressPins::place(engine::ui::RectTransform* pin, engine::SceneObject* racer, bool shown) {
    if (!pin) return;
    // A null racer is ordinary input here and hides the pin. Past the return below, both `racer`
    // and `bar` are known to be set.
    shown = shown && racer && bar;
    pin->sceneObject().setActive(shown);
    if (!shown) return;
    const float share = bar->progressAt(racer->transform().position().z);
    // Equal x anchors pin it to a point of its parent: a share of 0.25 stands a quarter of the way
    // along at any width.
    pin->setAnchorMin(engine::vec2(share, pin->anchorMin().y));
    pin->setAnchorMax(engine::vec2(share, pin->anchorMax().y));
}

void OnlineProgressPins::onUpdate() {
    const bool playing = playingScreen && playingScreen->activeInHierarchy();
    engine::SceneObject* opponent = nullptr;
    for (engine::SceneObject* racer : runtime().findAllWithTag("Player")) {
        auto* view = racer->getComponent<engine::net::NetworkView>();
        if (view && !view->isMine()) {
            opponent = racer;
            const std::string name =
                view->ownerName().empty() ? OnlineRacer::kUnnamedOpponent : view->ownerName();
            if (opponentName && opponentName->text() != name) opponentName->setText(name);
            break;
        }
    }
    place(ownPin.get(), MyPlayer::localRacer(runtime()), playing);
    place(opponentPin.get(), opponent, playing);
}
