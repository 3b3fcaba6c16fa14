#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

// A ground marker: a flat disc that lies at a racer's feet while attached, and is shrunk to nothing
// at the scene root while not.
class TargetSc : public engine::Component {
public:
    static constexpr engine::vec3 kShownScale{4, 0.2f, 4};

    bool following = false;

    void FollowTarget(engine::Transform* target);
    void UnFollowTarget();

    void describe(engine::Fields& f) override;

private:
    // Re-attaches every frame while following and the target lives, then detaches.
    engine::Routine follow(engine::Ref<engine::Transform> target);
};
