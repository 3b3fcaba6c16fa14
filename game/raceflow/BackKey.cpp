/*
 * Gives a pause press to the first caller only, by remembering the input latch in which one was
 * last taken or swallowed; a new latch id opens it again.
 */
#include "game/raceflow/BackKey.h"

#include "engine/core/Input.h"
#include "game/profile/PlayerPreferences.h"

namespace {
unsigned long long g_takenLatch = 0;
}

bool BackKey::take() {
    engine::Input* in = engine::Input::currentOrNull();
    if (!in || g_takenLatch == in->latchId() || !PlayerPreferences::current().pressed(GameAction::Pause))
        return false;
    g_takenLatch = in->latchId();
    return true;
}

void BackKey::swallow() {
    if (engine::Input* in = engine::Input::currentOrNull()) g_takenLatch = in->latchId();
}
