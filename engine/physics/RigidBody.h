#pragma once
#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct BodyEntry;
class WorldImpl;
}

// A simulated body. Its colliders are the enabled colliders on its object and on child objects that
// have no rigid body of their own. The body's origin is its object's origin (the centre of mass stays
// there whatever the colliders' offsets).
//
// Contracts:
// - A non-kinematic body is moved by the simulation: after each physics step its pose is written into
//   its transform. Code may still move the transform (a teleport): the new pose is pushed into the body
//   before the next step or ray query and the velocity is kept.
// - A kinematic body is moved only by code, through its transform (or movePosition): it goes where the
//   transform says, and pushes the non-kinematic bodies in its way with the velocity of that move.
//   Forces, gravity and set velocities do nothing to it. With carriesRiders set it is a moving floor:
//   the non-kinematic bodies standing on it move sideways with it (a turn included) each step, however
//   their own velocity is set; without it they only slide as friction lets them.
// - Velocity and forces: setVelocity replaces the velocity at once; Force and Acceleration modes act
//   during the next physics step; Impulse and VelocityChange change the velocity at once. Frozen axes
//   (constraints) drop the matching parts of every velocity, force and impulse.
// - Drag: the velocity is scaled by 1 / (1 + step x drag) each step (angular drag likewise).
// - While the component is disabled or its object inactive, the body is out of the world; its colliders
//   then belong to the next body up the hierarchy or are static.
class RigidBody : public Component {
public:
    ~RigidBody() override;

    float mass() const { return mass_; }
    void setMass(float mass);
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic);
    bool carriesRiders() const { return carriesRiders_; }
    void setCarriesRiders(bool carries) { carriesRiders_ = carries; }
    RigidBodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidBodyConstraints constraints);
    void setConstraints(int flags) { setConstraints(static_cast<RigidBodyConstraints>(flags)); }

    vec3 velocity() const;
    void setVelocity(const vec3& velocity);
    vec3 angularVelocity() const;  // radians per second, world axes
    void setAngularVelocity(const vec3& velocity);

    void addForce(const vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const vec3& force, ForceMode mode = ForceMode::Force);  // in the body's own axes
    void addTorque(const vec3& torque, ForceMode mode = ForceMode::Force);        // world axes
    void addRelativeTorque(const vec3& torque, ForceMode mode = ForceMode::Force);  // the body's own axes

    // The body's pose in the world (equal to its transform's after each step).
    vec3 position() const;
    quat rotation() const;
    // Teleports the body and its transform at once; no velocity results.
    void setPosition(const vec3& position);
    void setRotation(const quat& rotation);
    // Kinematic: the body travels to the target during the next step (pushing what is in the way).
    // Non-kinematic: same as setPosition / setRotation.
    void movePosition(const vec3& position);
    void moveRotation(const quat& rotation);

    bool inWorld() const { return entry_ != nullptr; }

    void describe(Fields& fields) override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend class detail::WorldImpl;

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool carriesRiders_ = false;
    RigidBodyConstraints constraints_ = RigidBodyConstraints::None;
    // Held here while the body is out of the world; the simulation owns them otherwise.
    vec3 velocity_{0};
    vec3 angularVelocity_{0};
    PhysicsWorld* world_ = nullptr;
    detail::BodyEntry* entry_ = nullptr;
};

}  // namespace engine
