#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class RigidBody;
}

// A set of limb bodies that stays kinematic and glued to the animation (each physics tick) until a
// motion or a force is handed to it. The lists come with the scene.
class Ragdoll : public engine::Component {
public:
    engine::Ref<engine::Transform> Spine2;
    engine::Ref<engine::Transform> Spine2IK;
    engine::Ref<engine::Transform> Hips;

    // Every limb takes over rb's velocity and angular velocity.
    void SetForceRigidbody(engine::RigidBody* rb);
    // Every limb gets force as an impulse.
    void AddForce(engine::vec3 force);
    // The layer of every listed object; missing entries are skipped.
    void SetMask(int mask);
    void ZeroVelocity();

    const std::vector<engine::Ref<engine::RigidBody>>& Rigidbodies() const { return rigidbodies; }

    void describe(engine::Fields& f) override;
    void onCreate() override;
    void onFixedUpdate() override;

private:
    void setKinematic(bool kinematic);

    std::vector<engine::Ref<engine::RigidBody>> rigidbodies;
    std::vector<engine::Ref<engine::SceneObject>> objects;
};
