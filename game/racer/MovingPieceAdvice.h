#pragma once
#include <optional>

#include "game/framework/Published.h"

class PlayerControl;

// How a bot gets past the pieces of the course that move by themselves (sweeping bars, swinging
// weights, push walls, moving floors). The course implements it and publishes itself; without one
// the bots steer by their sensors alone.
class MovingPieceAdvice {
public:
    static MovingPieceAdvice* current() { return Utility::Published<MovingPieceAdvice>::current(); }

    // The sideways speed (units a second) the bot should take now; nothing when no moving piece it
    // has seen lies just ahead.
    virtual std::optional<float> sidewaysFor(PlayerControl& bot) = 0;

    // Replaces `horMove` (the controller's units) with the advice, if there is one; true when it did.
    static bool steer(PlayerControl& bot, float& horMove);

protected:
    ~MovingPieceAdvice() = default;
};
