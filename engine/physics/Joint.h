#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class PhysicsWorld;
class RigidBody;
namespace detail {
struct JointEntry;
class WorldImpl;
}  // namespace detail

// A ball joint: holds one point of this object's rigid body to the same point of `connectedBody`, so
// the limbs of a ragdoll swing from each other instead of flying apart. Scene data fields:
// "connectedBody" (a RigidBody reference), "anchor" (the point in this object's local axes; default its
// origin) and "enableCollision" (default false: the two bodies pass through each other).
//
// The point is fixed in both bodies where they stand when the joint first joins the simulation. The
// joint acts while both bodies are in the world and at least one of them is not kinematic; a
// kinematic one holds the other like a hook. Without a body of its own or a connected body it does
// nothing.
class Joint : public Component {
public:
    ~Joint() override;

    RigidBody* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(RigidBody* body);
    const vec3& anchor() const { return anchor_; }
    void setAnchor(const vec3& anchor);
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool on);
    // Whether the joint is acting in the simulation now.
    bool active() const;

    void describe(Fields& fields) override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class detail::WorldImpl;
    void changed();

    Ref<RigidBody> connectedBody_;
    vec3 anchor_{0};
    bool enableCollision_ = false;
    PhysicsWorld* world_ = nullptr;
    detail::JointEntry* entry_ = nullptr;
};

}  // namespace engine
