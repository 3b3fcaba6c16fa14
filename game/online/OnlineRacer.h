#pragma once
#include "engine/core/Component.h"

namespace engine {
class Animator;
namespace net {
class NetworkView;
}
}  // namespace engine

// On the online racer, beside its NetworkView. On the device that drives it: the animator's movement
// values go out with every pose. On a copy: they drive the copy's animator, so it runs, jumps and slides
// as the other player's racer does instead of gliding; and its overhead label shows the other player's
// name (the one that came with the spawn) instead of "You".
//
// The values, packed in four numbers: the movement bools (Jump, JumpOver, SlideDown, Climbing,
// ObstacleMedium as bits), the animator's playback speed, Grounded, and Sliding (two bits) with the
// triggers seen since the last pose (Start, Finish, Attack, Punch, RollingAttack, and a blow: Hit or
// Knocked, which a copy tells apart by whether the racer has finished).
class OnlineRacer : public engine::Component {
public:
    static constexpr const char* kUnnamedOpponent = "Opponent";

    void onStart() override;
    void onUpdate() override;

private:
    engine::Animator* animator() const;
    void send(engine::Animator& a, engine::net::NetworkView& view);
    void receive(engine::Animator& a, engine::net::NetworkView& view);

    int sentTriggers_ = 0;
    int lastTriggers_ = 0;
    bool received_ = false;
    bool finished_ = false;
};
