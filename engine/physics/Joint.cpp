/*
 * Registers the joint with the physics world while it is enabled and passes setter edits on
 * through changed(). Without an entry, changed() does nothing and the new values simply wait in
 * the fields until onEnable hands the joint over.
 */
#include "engine/physics/Joint.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

Joint::~Joint() {
    if (entry_ && world_) world_->impl().removeJoint(*entry_);
}

void Joint::setConnectedBody(RigidBody* body) {
    connectedBody_ = body;
    changed();
}

void Joint::setAnchor(const vec3& anchor) {
    anchor_ = anchor;
    changed();
}

void Joint::setEnableCollision(bool on) {
    enableCollision_ = on;
    changed();
}

// Having an entry is not enough: an enabled joint keeps its entry even while the world is not
// simulating it, so the entry's own inWorld flag decides.
bool Joint::active() const {
    return entry_ && entry_->inWorld;
}

void Joint::changed() {
    if (entry_) world_->impl().jointChanged(*entry_);
}

void Joint::describe(Fields& f) {
    f.field("connectedBody", connectedBody_)
        .field("anchor", anchor_)
        .field("enableCollision", enableCollision_);
    // Computed on request by the lambda, since the answer depends on the world and there is no
    // field behind it.
    f.property("active", [this] { return json(active()); });
}

void Joint::onEnable() {
    world_ = &runtime().system<PhysicsWorld>();
    entry_ = world_->impl().addJoint(*this);
}

void Joint::onDisable() {
    if (!entry_) return;
    world_->impl().removeJoint(*entry_);
    entry_ = nullptr;
}

}  // namespace engine
