/*
 * Turns the published advice into a steering command, leaving horMove untouched when it returns
 * false.
 */
#include "game/racer/MovingPieceAdvice.h"

#include "game/racer/PlayerControl.h"

bool MovingPieceAdvice::steer(PlayerControl& bot, float& horMove) {
    MovingPieceAdvice* advice = current();
    if (!advice || bot.movingSpeed <= 0) return false;
    const std::optional<float> sideways = advice->sidewaysFor(bot);
    if (!sideways) return false;
    // The controller multiplies horMove by movingSpeed, so 3 units a second at speed 6 becomes
    // 0.5.
    horMove = *sideways / bot.movingSpeed;
    return true;
}
