#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

// Switches an enemy between its animated body (animator on, only the root collider, every body
// kinematic) and the ragdoll (animator off, the limb colliders on, every body free, detechChilds come
// loose). Constraints removed and parts detached by the ragdoll stay so when it is switched off.
class RagdollController : public engine::Component {
public:
    // Everything at or below the root, gathered before the first tick, the root's own included.
    std::vector<engine::Ref<engine::Collider>> ragdollColliders;
    std::vector<engine::Ref<engine::RigidBody>> ragdollRigidbodies;
    std::vector<engine::Ref<engine::SceneObject>> detechChilds;

    void ToggleRagdoll(bool isActive);

    void describe(engine::Fields& f) override;
    void onStart() override;

private:
    void gather();
    bool gathered = false;
};
