#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// Copies a pose from one bone hierarchy onto root, a hierarchy of the same shape: each pair gets the
// same world position and rotation, and the descent goes on, child by child, only where both sides
// have the same non-zero number of children.
class SyncTransforms : public engine::Component {
public:
    void SyncFrom(engine::Transform* source);

    // Mirrors b from s, depth first.
    static void Mirror(engine::Transform& b, const engine::Transform& s);

    void describe(engine::Fields& f) override;

private:
    engine::Ref<engine::Transform> root;
};
