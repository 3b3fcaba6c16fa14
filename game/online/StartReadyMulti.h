#pragma once
#include "engine/core/Component.h"

// Releases every racer of this client's scene at once (the end of the countdown calls startRace).
// Racers tagged "Player" get rotation frozen, position free, and their animator's "Start"; racers
// tagged "Bot" also get their steering switched on. Timers, revive points and screens are the
// single-player start's business, not this one's.
class StartReadyMulti : public engine::Component {
public:
    static constexpr int kFreezeRotation = 112;

    void startRace();

    void describe(engine::Fields& f) override;
};
