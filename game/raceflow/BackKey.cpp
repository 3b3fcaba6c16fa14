#include "game/raceflow/BackKey.h"

#include "engine/core/Time.h"
#include "game/profile/PlayerPreferences.h"

namespace {
long long g_takenFrame = -1;
}

bool BackKey::take() {
    const long long frame = engine::Time::frameCount();
    if (g_takenFrame == frame || !PlayerPreferences::current().pressed(GameAction::Pause)) return false;
    g_takenFrame = frame;
    return true;
}
