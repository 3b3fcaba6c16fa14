/*
 * Leads from the home screen to other scenes, first asking the runtime whether the target exists
 * and falling back to the notice if it does not.
 */
#include "game/raceflow/HomeMenu.h"

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkService.h"
#include "engine/ui/RectTransform.h"
#include "game/raceflow/ComingSoonSequence.h"

void HomeMenu::describe(engine::Fields& f) {
    f.field("comingSoonObj", comingSoonObj);
    f.method("ShowShopScene", &HomeMenu::ShowShopScene)
        .method("MultiplayerButton", &HomeMenu::MultiplayerButton);
    f.method("ComingSoon", &HomeMenu::ComingSoon);
}

void HomeMenu::ShowShopScene() {
    if (!runtime().sceneByName("Shop")) return ComingSoon();
    engine::net::NetworkService::current().loadLevel("Shop");
}

void HomeMenu::MultiplayerButton() {
    if (!runtime().sceneByName("MenuMulti")) return ComingSoon();
    // The connection is dropped before the scene changes, so the multiplayer menu is not entered
    // on the old one.
    engine::net::NetworkService::current().disconnect();
    runtime().loadScene("MenuMulti");
}

void HomeMenu::ComingSoon() {
    // Another press restarts the notice: the running sequence and its moves are stopped first, so
    // that two sequences never move the same object.
    stopRoutine("ComingSoon");
    engine::Transform* notice = comingSoonObj ? &comingSoonObj->transform() : nullptr;
    StopComingSoonMoves(notice);
    startRoutine("ComingSoon", ComingSoonSequence(notice));
}
