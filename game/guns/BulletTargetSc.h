#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

// A second bullet kind: steered a fixed distance per physics step towards a target handed to it,
// until that target has moved 10 units sideways from where it was at the hand-over; then it turns
// to face the target and flies straight on. It disappears on its first contact. Nothing hands it a
// target as the game stands, so as placed it only lifts off.
class BulletTargetSc : public engine::Component {
public:
    static constexpr float kSideways = 10;
    static constexpr float kLift = 1000;

private:
    engine::Ref<engine::Transform> target;
    float speed = 1;
    float initialX = 0;
    engine::vec3 lastTargetPos{0};

public:
    // Stores the target and its x now.
    void Settarget(engine::Transform* newTarget);
    void moveTowardsTarget();
    bool flyingStraight() const { return straight; }

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Routine steer();
    engine::Routine flyStraight();

    bool straight = false;
};
