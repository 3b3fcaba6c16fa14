#include "engine/net/NetworkView.h"

#include <cmath>

#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkSystem.h"
#include "engine/net/Protocol.h"
#include "engine/physics/RigidBody.h"

namespace engine::net {

void NetworkView::describe(Fields& f) {
    f.field("syncPose", syncPose).field("smoothing", smoothing).field("snapDistance", snapDistance);
    f.property("isMine", [this] { return json(isMine()); });
    f.property("ownerActor", [this] { return json(ownerActor()); });
}

void NetworkView::bind() const {
    if (bound_) return;
    bound_ = true;
    if (auto* system = runtime().findSystem<NetworkSystem>())
        if (const auto& creating = system->service().creatingView()) identity_ = *creating;
}

bool NetworkView::isMine() const {
    bind();
    return identity_.mine;
}

int NetworkView::ownerActor() const {
    bind();
    return identity_.owner;
}

long long NetworkView::viewNumber() const {
    bind();
    return identity_.number;
}

const ViewIdentity& NetworkView::identity() const {
    bind();
    return identity_;
}

void NetworkView::onCreate() {
    bind();
    if (!identity_.mine) holdStill();
}

void NetworkView::holdStill() {
    if (auto* body = getComponent<RigidBody>(); body && !body->isKinematic()) body->setIsKinematic(true);
}

protocol::Pose NetworkView::currentPose() const {
    protocol::Pose p;
    vec3 pos = transform().position();
    quat rot = transform().rotation();
    vec3 vel(0);
    if (auto* body = getComponent<RigidBody>()) vel = body->velocity();
    for (int i = 0; i < 3; ++i) {
        p.position[i] = pos[i];
        p.velocity[i] = vel[i];
    }
    p.rotation[0] = rot.w;
    p.rotation[1] = rot.x;
    p.rotation[2] = rot.y;
    p.rotation[3] = rot.z;
    return p;
}

void NetworkView::applyRemotePose(const protocol::Pose& pose) {
    if (isMine()) return;
    targetPosition_ = vec3(pose.position[0], pose.position[1], pose.position[2]);
    quat q(pose.rotation[0], pose.rotation[1], pose.rotation[2], pose.rotation[3]);
    float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    targetRotation_ = len > 1e-6f ? quat(q.w / len, q.x / len, q.y / len, q.z / len) : quat(1, 0, 0, 0);
    if (!hasTarget_ || glm::distance(transform().position(), targetPosition_) > snapDistance)
        transform().setPositionAndRotation(targetPosition_, targetRotation_);
    hasTarget_ = true;
}

void NetworkView::onUpdate() {
    if (!syncPose || isMine() || !hasTarget_) return;
    // Movement code on the copy may switch the body back to dynamic; the owner's poses rule here.
    holdStill();
    float k = 1.0f - std::exp(-smoothing * runtime().timeState().unscaledDeltaTime);
    vec3 pos = glm::mix(transform().position(), targetPosition_, k);
    quat rot = glm::slerp(transform().rotation(), targetRotation_, k);
    transform().setPositionAndRotation(pos, rot);
}

}  // namespace engine::net
