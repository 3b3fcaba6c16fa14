#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class RigidBody;
}

// A gun's bullet. Launched forward and up by the physics engine; the first bot that enters its
// detection trigger becomes its target, and from then on the bullet is set a fixed distance per
// rendered frame closer to that bot. Its first solid contact leaves an explosion, slows a bot it hit
// and removes the bullet.
class BulletSc : public engine::Component {
public:
    static constexpr float kHomingStep = 2.5f;  // per rendered frame, not per second
    static constexpr float kLift = 150;

private:
    int force = 7000;

public:
    engine::TemplateRef explose;

private:
    engine::vec3 offset{0, 0, 3};
    bool targetChoosed = false;

public:
    bool hasTarget() const { return targetChoosed; }
    engine::Transform* currentTarget() const { return target.get(); }

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Routine homing(engine::Ref<engine::Transform> bot);

    engine::Ref<engine::Transform> target;
    bool exploded = false;
};
