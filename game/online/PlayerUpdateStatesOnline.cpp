/*
 * Takes ownership from the network view and, at creation, marks a copy's controller as not
 * controlling.
 */
#include "game/online/PlayerUpdateStatesOnline.h"

#include "engine/net/NetworkView.h"
#include "game/racer/PlayerControl.h"

bool PlayerUpdateStatesOnline::ownedByThisDevice() const {
    auto* view = getComponent<engine::net::NetworkView>();
    // Without a view the racer counts as owned.
    return !view || view->isMine();
}

void PlayerUpdateStatesOnline::onCreate() {
    PlayerUpdateStates::onCreate();
    if (ownedByThisDevice()) return;
    if (auto* control = getComponent<PlayerControl>()) control->NOT_CONTROLLING = true;
}
