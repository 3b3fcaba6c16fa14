/*
 * Gives a networked object its identity and moves copies along the poses of their owner. The
 * service reads currentPose() on the owner's side and hands received poses to applyRemotePose(),
 * which stamps them with the view's own clock and buffers them. onUpdate() advances that clock and
 * draws the copy slightly in the past, between two buffered poses or a little beyond the newest.
 */
#include "engine/net/NetworkView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkSystem.h"
#include "engine/net/Protocol.h"
#include "engine/physics/RigidBody.h"

namespace engine::net {

void NetworkView::describe(Fields& f) {
    f.field("syncPose", syncPose).field("interpolationDelay", interpolationDelay);
    f.field("extrapolationLimit", extrapolationLimit).field("snapDistance", snapDistance);
    f.property("isMine", [this] { return json(isMine()); });
    f.property("ownerActor", [this] { return json(ownerActor()); });
}

// Takes the identity once, at the first question or in onCreate(). With no object being created by
// the service, the defaults stay and the view is this device's own; later calls do not look again.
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
    // The wire order is w, x, y, z; applyRemotePose() reads it back the same way.
    p.rotation[0] = rot.w;
    p.rotation[1] = rot.x;
    p.rotation[2] = rot.y;
    p.rotation[3] = rot.z;
    for (int i = 0; i < protocol::kAnimValues; ++i) p.anim[i] = sendAnim[i];
    return p;
}

void NetworkView::applyRemotePose(const protocol::Pose& pose) {
    if (isMine()) return;
    Sample sample;
    // Arrival time on the local clock, not the sender's, so the two devices need no common time.
    sample.at = clock_;
    sample.position = vec3(pose.position[0], pose.position[1], pose.position[2]);
    quat q(pose.rotation[0], pose.rotation[1], pose.rotation[2], pose.rotation[3]);
    float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    // Scales the received quaternion to unit length; one of almost no length, or with a non-finite
    // length, becomes "no rotation" instead of spoiling the transform.
    sample.rotation = len > 1e-6f && std::isfinite(len) ? quat(q.w / len, q.x / len, q.y / len, q.z / len)
                                                        : quat(1, 0, 0, 0);
    sample.velocity = vec3(pose.velocity[0], pose.velocity[1], pose.velocity[2]);
    for (int i = 0; i < protocol::kAnimValues; ++i) remoteAnim_[i] = pose.anim[i];
    // Two poses in one frame: the later one stands.
    if (!buffer_.empty() && buffer_.back().at >= sample.at)
        buffer_.back() = sample;
    else
        buffer_.push_back(sample);
    // The oldest pose goes first, which keeps the buffer ordered by time.
    if (buffer_.size() > kBufferSize) buffer_.erase(buffer_.begin());
    if (buffer_.size() == 1 || glm::distance(transform().position(), sample.position) > snapDistance) {
        // A far jump (a revive, the first pose) is taken at once, and the older poses are history.
        buffer_.assign(1, sample);
        transform().setPositionAndRotation(sample.position, sample.rotation);
    }
}

void NetworkView::onUpdate() {
    clock_ += runtime().timeState().unscaledDeltaTime;
    if (!syncPose || isMine() || buffer_.empty()) return;
    // Movement code on the copy may switch the body back to dynamic; the owner's poses rule here.
    holdStill();
    // With the clock at 2.00 and a delay of 0.1 the object is drawn as it was at 1.90.
    double renderAt = clock_ - interpolationDelay;
    const Sample& last = buffer_.back();
    vec3 pos;
    quat rot;
    if (renderAt >= last.at || buffer_.size() == 1) {
        // At renderAt 2.30 with the last pose from 2.00, the 0.30 s is cut to the limit of 0.25 s;
        // at 10 m/s the object runs 2.5 m on and waits there. A single pose still ahead of
        // renderAt gives 0, so the object stands on it.
        double ahead = std::clamp(renderAt - last.at, 0.0, static_cast<double>(extrapolationLimit));
        pos = last.position + last.velocity * static_cast<float>(ahead);
        rot = last.rotation;
    } else {
        // Finds the first pose not older than renderAt; the one before it starts the span.
        size_t i = 1;
        while (i + 1 < buffer_.size() && buffer_[i].at < renderAt) ++i;
        const Sample& a = buffer_[i - 1];
        const Sample& b = buffer_[i];
        double span = b.at - a.at;
        // Poses at 1.85 and 1.95 with renderAt 1.90 give t = 0.5. The clamp holds the oldest pose
        // when renderAt lies before the buffer, and a span of almost nothing takes the later pose
        // rather than dividing by it.
        float t = span > 1e-6 ? static_cast<float>(std::clamp((renderAt - a.at) / span, 0.0, 1.0)) : 1.0f;
        pos = glm::mix(a.position, b.position, t);
        rot = glm::slerp(a.rotation, b.rotation, t);
    }
    transform().setPositionAndRotation(pos, rot);
}

}  // namespace engine::net
