#pragma once
#include "engine/core/Time.h"

// Game time the tests set by hand, for code that reads engine::Time without a runtime.
class GameClock {
public:
    GameClock() { engine::Time::setCurrent(&state_); }
    ~GameClock() { engine::Time::setCurrent(nullptr); }
    GameClock(const GameClock&) = delete;
    GameClock& operator=(const GameClock&) = delete;

    void set(double seconds) { state_.time = seconds; }

private:
    engine::TimeState state_;
};
