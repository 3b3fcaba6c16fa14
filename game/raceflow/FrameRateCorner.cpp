/*
 * Compares the setting with the live read-out on every update, so a change made during a race
 * shows at once, with one read-out at most.
 */
#include "game/raceflow/FrameRateCorner.h"

#include "engine/core/Runtime.h"
#include "game/profile/PlayerPreferences.h"

void FrameRateCorner::describe(engine::Fields& f) {
    f.field("readout", readout);
}

void FrameRateCorner::onUpdate() {
    const bool wanted = PlayerPreferences::current().frameRate;
    if (wanted && !shown_ && readout) shown_ = runtime().instantiate(readout.path, {}, {}, &transform());
    if (!wanted && shown_) {
        runtime().destroy(shown_.get());
        shown_ = nullptr;
    }
}
