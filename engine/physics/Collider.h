#pragma once
#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct ColliderEntry;
class WorldImpl;
}

// A shape in the physics world. Which body it belongs to follows from the hierarchy: the nearest
// enabled RigidBody on its own object or above it (the body's colliders form one compound body);
// with none, the collider is static and follows its transform when code moves it.
//
// Contracts:
// - The collider takes part while it is enabled and its object is active in the hierarchy. Moves of its
//   transform (or of a parent), re-parenting and shape edits are taken into account before the next
//   physics step or ray query, whichever comes first; so a resize "takes effect at once".
// - Layer: the object's layer (0-31), read live by ray queries and pair filtering.
// - Trigger colliders never push anything. Trigger pairs report enter / stay / exit; solid pairs report
//   collision enter / stay / exit. A pair reports only if at least one side belongs to a rigid body
//   (kinematic counts for triggers; a solid pair needs a non-kinematic body, since nothing else makes
//   contacts). Colliders of the same body never pair with each other. Stay calls come every step the
//   pair still touches; turning isTrigger over while touching exits the one kind and enters the other.
// - Events are delivered in the physics phase of the frame (step 3 of Runtime::frame), after poses are
//   pulled into transforms, to every live component of both colliders' objects (enabled or not, so a
//   handler may switch its component back on) and, when a collider sits on a child of its body, to the
//   components of the body's object too. Objects inactive in the hierarchy receive nothing. Calls go
//   pair by pair in the order the colliders were enabled, the earlier collider's side first.
// - Handlers may create, destroy, enable, disable, move, resize and query; a collider or body switched
//   off inside a handler gets no further calls of that step.
// - A pair ends silently when one side stops taking part (disabled, object deactivated or destroyed):
//   no exit call is sent, because the exit could only hand over a collider that may already be gone,
//   and would run outside the physics phase. If the collider comes back while the
//   two still overlap, a fresh enter follows in the next step. Code that pairs enter with exit must
//   therefore also clean up in onDisable / onDestroy of its own side.
class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Capsule, Mesh };

    ~Collider() override;

    virtual Kind kind() const = 0;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    // Surface friction (0 slides freely) and bounciness (0-1). Two touching colliders combine by product
    // for friction and by maximum for bounciness. A compound body uses its first solid collider's values.
    float friction() const { return friction_; }
    void setFriction(float friction);
    float bounciness() const { return bounciness_; }
    void setBounciness(float bounciness);

    // The rigid body this collider currently belongs to, or null for a static collider.
    RigidBody* attachedRigidBody() const;
    // True while the collider is part of the physics world (enabled on an active object).
    bool inWorld() const { return entry_ != nullptr; }

    void describe(Fields& fields) override;
    void onEnable() override;
    void onDisable() override;

protected:
    // Derived setters call this after changing the shape's dimensions.
    void shapeChanged();

private:
    friend class PhysicsWorld;
    friend class detail::WorldImpl;

    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0;
    PhysicsWorld* world_ = nullptr;
    detail::ColliderEntry* entry_ = nullptr;
};

}  // namespace engine
